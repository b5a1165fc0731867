#pragma once

#include "engine/Object.h"
#include "engine/Sequence.h"

#include <string>

namespace engine {

class GameObject;
struct PointerEvent;

// Behaviour attached to a GameObject; the lifecycle of its callbacks is described in
// engine/Engine.h.
class Component : public Object {
public:
    ~Component() override;

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Pointer events reach every component whose handlesPointer() is true on the first
    // object, from the hit object up through its parents, that has one (ui::EventSystem).
    [[nodiscard]] virtual bool handlesPointer() const { return false; }
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    virtual void onPointerClick(const PointerEvent&) {}
    virtual void onPointerEnter(const PointerEvent&) {}
    virtual void onPointerExit(const PointerEvent&) {}

    [[nodiscard]] GameObject* gameObject() const { return m_owner; }
    [[nodiscard]] bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    [[nodiscard]] bool isActiveAndEnabled() const { return m_enabledState; }
    // Enabled, on an object active in the hierarchy, neither being destroyed: what the
    // scene's searches (Scene::findObjectsOfType, Camera::main) count as active. Unlike
    // isActiveAndEnabled it already holds before onEnable has run, so a scene builder finds
    // the camera it has just made.
    [[nodiscard]] bool isEnabledInHierarchy() const;
    [[nodiscard]] bool isDestroying() const { return m_destroying; }
    [[nodiscard]] std::string typeName() const; // the C++ class name, without namespaces

    template <typename T>
    [[nodiscard]] T* getComponent() const;

    // Starts a sequence owned by this component; refused (0) while its object is inactive.
    SequenceId startSequence(Sequence sequence);
    void stopSequence(SequenceId id);
    void stopAllSequences();

    // Removes the component at the end of the frame; its object stays.
    static void destroy(Component* component);

private:
    friend class GameObject;
    friend class Scene;
    friend class GameLoop;
    friend class SceneManager;

    void activated(); // its object became active in the hierarchy
    void deactivated();
    void ensureStarted();
    void runDestroyCallbacks();

    GameObject* m_owner = nullptr;
    bool m_enabled = true;
    bool m_enabledState = false; // onEnable ran without a matching onDisable
    bool m_awoken = false;
    bool m_started = false;
    bool m_destroying = false;
    bool m_wakePending = false; // added but not woken yet: in a build until it ends, or while configured
};

} // namespace engine

#include "engine/GameObject.h"

template <typename T>
T* engine::Component::getComponent() const {
    return m_owner->getComponent<T>();
}
