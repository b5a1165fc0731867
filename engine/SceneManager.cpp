/*
 * Keeps the registered builders and the one loaded scene in a single State, and decides when new
 * components wake. loadScene() only records a name; flush() runs the destroys first and then
 * performs the load through loadSceneNow(). Scene builders, extras and templates all run inside
 * build(), and components handed to deferWake() meanwhile are activated when the outermost build
 * ends.
 */
#include "engine/SceneManager.h"

#include "core/Logs.h"
#include "engine/Ref.h"

#include <map>
#include <memory>
#include <optional>

namespace engine {
namespace {

struct State {
    // std::less<> allows lookups by string_view without making a std::string.
    std::map<std::string, SceneBuilder, std::less<>> scenes;
    std::map<std::string, TemplateBuilder, std::less<>> templates;
    std::vector<SceneBuilder> extras;
    // Never null, so activeScene() can be used before the first load.
    std::unique_ptr<Scene> current = std::make_unique<Scene>("");
    std::optional<std::string> pending;
    int buildDepth = 0;
    std::vector<Ref<Component>> toWake;
};

State& state() {
    static State s;
    return s;
}

} // namespace

// Kept as a Ref, so a component destroyed before the build ends is passed over.
void detail::deferWake(Component* component) { state().toWake.emplace_back(component); }

void SceneManager::build(const std::function<void()>& fn) {
    // Ends this level of build; the outermost wakes what the builds added.
    auto endBuild = [] {
        // With two nested builds the inner end takes the depth from 2 to 1 and returns; the outer
        // one reaches 0 and wakes everything.
        if (--state().buildDepth > 0)
            return;
        std::vector<Ref<Component>> wake;
        // Taken out first, because an activation may start another build, which fills and drains
        // toWake itself.
        wake.swap(state().toWake);
        // All flags are cleared before the first activation, so no component of this batch still
        // counts as waiting when another one's callbacks reach it.
        for (const auto& ref : wake)
            if (Component* c = ref.get())
                c->m_wakePending = false;
        // Looked up again, as an earlier activation may have destroyed this component or
        // deactivated its object.
        for (const auto& ref : wake)
            if (Component* c = ref.get(); c && c->gameObject()->activeInHierarchy())
                c->activated();
    };
    ++state().buildDepth;
    try {
        fn();
    } catch (...) {
        // What was made before the throw wakes as usual, and later components are not
        // left waiting for a build that never ends.
        endBuild();
        throw;
    }
    endBuild();
}

bool SceneManager::building() { return state().buildDepth > 0; }

void SceneManager::registerScene(std::string name, SceneBuilder builder) {
    state().scenes.insert_or_assign(std::move(name), std::move(builder));
}

bool SceneManager::hasScene(std::string_view name) { return state().scenes.find(name) != state().scenes.end(); }

std::vector<std::string> SceneManager::sceneNames() {
    std::vector<std::string> names;
    for (const auto& [name, builder] : state().scenes)
        names.push_back(name);
    return names;
}

// The name is checked when requested, so an unknown one leaves an earlier pending load in place.
void SceneManager::loadScene(std::string name) {
    if (!hasScene(name)) {
        core::Logs::write(core::LogLevel::Error, "unknown scene \"" + name + "\"");
        return;
    }
    state().pending = std::move(name);
}

bool SceneManager::hasPendingLoad() { return state().pending.has_value(); }

bool SceneManager::loadSceneNow(const std::string& name) {
    auto it = state().scenes.find(name);
    if (it == state().scenes.end()) {
        core::Logs::write(core::LogLevel::Error, "unknown scene \"" + name + "\"");
        return false;
    }
    // The old scene's onDestroy callbacks already see the new (still empty) scene.
    std::unique_ptr<Scene> old = std::move(state().current);
    state().current = std::make_unique<Scene>(name);
    old.reset();
    Scene& scene = *state().current;
    // Copied, since the builder may register its own name again and so replace the stored function
    // while it runs.
    const SceneBuilder builder = it->second;
    // The load runs in the end-of-frame flush, outside every component's guard.
    guarded([&] { build([&] { builder(scene); }); }, [&] { return "builder of scene \"" + name + "\""; });
    // Also a copy: an extra registered during the load cannot disturb this loop and first runs
    // with the next scene.
    const std::vector<SceneBuilder> extras = state().extras;
    for (const SceneBuilder& extra : extras)
        guarded([&] { build([&] { extra(scene); }); }, [&] { return "extra of scene \"" + name + "\""; });
    // Still true when a builder threw: the scene is loaded with what was built.
    return true;
}

Scene& SceneManager::activeScene() { return *state().current; }

void SceneManager::registerSceneExtra(SceneBuilder extra) { state().extras.push_back(std::move(extra)); }

void SceneManager::registerTemplate(std::string name, TemplateBuilder builder) {
    state().templates.insert_or_assign(std::move(name), std::move(builder));
}

bool SceneManager::hasTemplate(std::string_view name) {
    return state().templates.find(name) != state().templates.end();
}

GameObject* SceneManager::instantiate(std::string_view name, GameObject* parent) {
    auto it = state().templates.find(name);
    if (it == state().templates.end()) {
        core::Logs::write(core::LogLevel::Error, "unknown template \"" + std::string(name) + "\"");
        return nullptr;
    }
    // A copy for the same reason as in loadSceneNow().
    const TemplateBuilder builder = it->second;
    GameObject* root = nullptr;
    // A template that fails to build gives no root; what it made before stays in the scene.
    guarded([&] { build([&] { root = builder(parent); }); },
            [&] { return "builder of template \"" + std::string(name) + "\""; });
    return root;
}

void SceneManager::flush() {
    activeScene().flushDestroys();
    if (state().pending) {
        // Taken and cleared before the load, so a loadScene() call made by a callback or builder
        // during it stays pending for the next flush.
        const std::string name = *state().pending;
        state().pending.reset();
        loadSceneNow(name);
    }
}

void SceneManager::reset() {
    // The old scene goes first, so its destroy callbacks still find the registrations; clearing
    // the rest afterwards also drops a load they asked for.
    state().current = std::make_unique<Scene>("");
    state().pending.reset();
    state().scenes.clear();
    state().templates.clear();
    state().extras.clear();
    state().toWake.clear();
    SequenceScheduler::stopAll();
}

} // namespace engine
