#pragma once

#include "engine/GameObject.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The loaded scene: its root objects, in order, and every component in the order it was
// added (the order of the update loops). Destroying the scene runs onDisable and
// onDestroy on everything in it.
class Scene final {
public:
    explicit Scene(std::string name) : m_name(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    [[nodiscard]] const std::string& name() const { return m_name; }
    [[nodiscard]] std::vector<GameObject*> rootObjects() const;

    // Active objects only. A name without "/" matches any object of that name, depth first;
    // with "/" it is a path whose first name is a root.
    [[nodiscard]] GameObject* find(std::string_view nameOrPath) const;
    // A path from a root, inactive objects included (the automation driver's lookup).
    [[nodiscard]] GameObject* findPath(std::string_view path) const;
    [[nodiscard]] GameObject* findWithTag(std::string_view tag) const;
    [[nodiscard]] std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    // Components of type T, depth first; without includeInactive only those enabled in the
    // hierarchy (Component::isEnabledInHierarchy), which in a build are the ones just added.
    template <typename T>
    [[nodiscard]] std::vector<T*> findObjectsOfType(bool includeInactive = false) const;
    // Every object depth first, roots in order (draw order within a canvas).
    [[nodiscard]] std::vector<GameObject*> allObjects(bool includeInactive) const;

    // Game loop: components in the order they were added, for one pass of callbacks.
    [[nodiscard]] std::vector<Component*> componentSnapshot() const;
    void flushDestroys(); // runs callbacks, then deletes
    [[nodiscard]] bool hasPendingDestroys() const { return !m_pendingObjects.empty() || !m_pendingComponents.empty(); }

private:
    friend class GameObject;
    friend class Component;

    GameObject* addRoot(std::string name);
    void registerComponent(Component* c) { m_components.push_back(c); }
    void queueDestroy(GameObject* object) { m_pendingObjects.push_back(object); }
    void queueDestroy(Component* component) { m_pendingComponents.push_back(component); }
    void destroyNow(GameObject* object);
    static void retire(const std::vector<GameObject*>& all);
    void forget(Component* c);

    std::string m_name;
    std::vector<std::unique_ptr<GameObject>> m_roots;
    std::vector<Component*> m_components; // null slots are compacted in the flush
    std::vector<GameObject*> m_pendingObjects;
    std::vector<Component*> m_pendingComponents;
    bool m_tearingDown = false;
};

template <typename T>
std::vector<T*> Scene::findObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (GameObject* o : allObjects(includeInactive))
        for (T* t : o->getComponents<T>())
            if (includeInactive || static_cast<Component*>(t)->isEnabledInHierarchy())
                out.push_back(t);
    return out;
}

} // namespace engine
