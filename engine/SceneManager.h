#pragma once

#include "engine/Guard.h"
#include "engine/Scene.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Builds a scene's objects. Components it adds wake (awake, onEnable) after it returns.
using SceneBuilder = std::function<void(Scene&)>;
// Builds a template's objects under parent (null: as a root) and returns its root object.
using TemplateBuilder = std::function<GameObject*(GameObject* parent)>;

// Exactly one scene is loaded. Loading by name replaces it at the end of the frame, after
// the frame's destroys; the last request of a frame wins.
class SceneManager final {
public:
    static void registerScene(std::string name, SceneBuilder builder);
    // Runs after every scene's own builder, in the same build, in the order registered:
    // what each scene of a game carries whatever its layout (a key that works everywhere).
    static void registerSceneExtra(SceneBuilder extra);
    [[nodiscard]] static bool hasScene(std::string_view name);
    [[nodiscard]] static std::vector<std::string> sceneNames();
    static void loadScene(std::string name);
    // Replaces the scene at once: start-up and tests only, never inside a frame.
    static bool loadSceneNow(const std::string& name);
    [[nodiscard]] static Scene& activeScene();
    [[nodiscard]] static bool hasPendingLoad();

    static void registerTemplate(std::string name, TemplateBuilder builder);
    [[nodiscard]] static bool hasTemplate(std::string_view name);
    // Builds the template now and wakes it; null (and a log line) for an unknown name.
    static GameObject* instantiate(std::string_view name, GameObject* parent = nullptr);

    // Runs fn as a build: components added meanwhile wake when it returns. Scene loads and
    // instantiate use it; nested builds wake with the outermost. When fn throws, what it
    // made wakes all the same and the exception goes on to the caller; a scene's or a
    // template's builder that throws is logged, and the load goes on with what was built.
    static void build(const std::function<void()>& fn);
    [[nodiscard]] static bool building();

    // Game loop: the end-of-frame flush (destroys, then a pending load).
    static void flush();
    // Tests: unloads to an empty scene and forgets every registration.
    static void reset();
};

} // namespace engine

namespace engine::detail {
// GameObject::addComponent inside a build: the component wakes when the build ends.
void deferWake(Component* component);
// "<callback> of <type> on <object path>": what a failed callback is logged with.
std::string callbackContext(const Component* component, const char* callback);
// Runs call(component) for one callback of it; an exception is logged with the object's
// path (see engine::guarded).
template <typename Call>
void guardedCall(Component* component, const char* callback, Call&& call) {
    guarded([&] { call(component); }, [&] { return callbackContext(component, callback); });
}
} // namespace engine::detail
