#pragma once

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/RectTransform.h"

#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Component;
class Scene;

// A callable that configures a new T before it wakes (see GameObject::addComponent); never
// one T could be constructed from, so the constructing overload keeps those.
template <typename F, typename T>
concept ConfiguresComponent = std::invocable<F&, T&> && !std::is_constructible_v<T, F&&>;

// A node of the loaded scene: name, tag, active flag, parent and children, transform and
// components. Objects are owned by their parent (roots by the scene) and deleted only in
// the end-of-frame flush, so a raw pointer taken during a frame stays valid to its end;
// across frames hold an engine::Ref.
//
// Transform: no rotation. Every object has a rect (see RectTransform). Its world position
// is its pivot point in world space, which is canvas units with the origin at the canvas
// centre and y up.
class GameObject final : public Object {
public:
    // Creates an active object as the last child of parent, or as a root of the loaded scene.
    static GameObject* create(std::string name, GameObject* parent = nullptr);
    // Destroys the object and its children at the end of the frame.
    static void destroy(GameObject* object);

    std::string name;
    std::string tag = "Untagged";
    Vec3 localPosition; // offset of the pivot from the anchor point
    Vec3 localScale{1, 1, 1};
    ui::RectTransform rect;

    [[nodiscard]] bool activeSelf() const { return m_activeSelf; }
    [[nodiscard]] bool activeInHierarchy() const { return m_activeInHierarchy; }
    void setActive(bool active);
    [[nodiscard]] bool isDestroying() const { return m_destroying; }

    [[nodiscard]] GameObject* parent() const { return m_parent; }
    [[nodiscard]] Scene* scene() const { return m_scene; }
    void setParent(GameObject* parent, bool worldPositionStays = true);
    [[nodiscard]] std::size_t childCount() const { return m_children.size(); }
    [[nodiscard]] GameObject* child(std::size_t i) const { return m_children[i].get(); }
    [[nodiscard]] std::vector<GameObject*> children() const;
    [[nodiscard]] std::size_t siblingIndex() const;
    // A child by name or by path of names ("ImageBackground/GridLayout/ButtonES"),
    // inactive ones included, as a layout is searched.
    [[nodiscard]] GameObject* findChild(std::string_view path) const;
    // Names from the scene root down, joined with "/".
    [[nodiscard]] std::string path() const;

    // World transform.
    [[nodiscard]] Vec3 position() const;
    void setPosition(Vec3 world);
    [[nodiscard]] Vec3 lossyScale() const;
    [[nodiscard]] Vec2 rectSize() const; // size in its own units (stretch resolved)
    [[nodiscard]] Rect worldRect() const;

    // Adds a component, constructed from args. Outside a build it wakes at once (awake, and
    // onEnable when its object is active), before this returns; inside one, when the build
    // ends (SceneManager::build).
    template <typename T, typename... Args>
    T* addComponent(Args&&... args);
    // Adds a default-constructed component and runs configure on it before it wakes, the
    // way a scene builder wires fields before awake, also at run time:
    //   o->addComponent<Toast>([&](Toast& t) { t.text = message; });
    // configure may call setEnabled (no callbacks then) and read gameObject(). When it
    // throws, the component never wakes, goes in the end-of-frame flush, and the exception
    // goes on to the caller.
    template <typename T, ConfiguresComponent<T> Configure>
    T* addComponent(Configure&& configure);
    template <typename T>
    [[nodiscard]] T* getComponent() const;
    template <typename T>
    [[nodiscard]] std::vector<T*> getComponents() const;
    // This object first, then its descendants depth first.
    template <typename T>
    [[nodiscard]] T* getComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    [[nodiscard]] std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    [[nodiscard]] T* getComponentInParent() const;
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

private:
    friend class Component;
    friend class Scene;

    GameObject(std::string objectName, Scene* scene) : name(std::move(objectName)), m_scene(scene) {}
    // Adds the component without waking it; wake() then wakes it now, or at the end of the
    // build under way.
    Component* attachAsleep(std::unique_ptr<Component> component);
    void wake(Component* component);
    void configureFailed(Component* component);
    void refreshHierarchy(bool active);
    void collectPreorder(std::vector<GameObject*>& out);
    [[nodiscard]] Vec2 anchorOffset() const; // anchor point relative to the parent's pivot
    [[nodiscard]] Vec3 pivotWorld() const;

    Scene* m_scene = nullptr;
    GameObject* m_parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_destroying = false;
};

} // namespace engine

// Component needs GameObject complete and the templates below need Component complete.
#include "engine/Component.h"

namespace engine {

template <typename T, typename... Args>
T* GameObject::addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    wake(attachAsleep(std::move(component)));
    return raw;
}

template <typename T, ConfiguresComponent<T> Configure>
T* GameObject::addComponent(Configure&& configure) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>();
    T* raw = component.get();
    Component* added = attachAsleep(std::move(component));
    try {
        configure(*raw);
    } catch (...) {
        configureFailed(added);
        throw;
    }
    wake(added);
    return raw;
}

template <typename T>
T* GameObject::getComponent() const {
    for (const auto& c : m_components)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroying())
            return t;
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : m_components)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroying())
            out.push_back(t);
    return out;
}

template <typename T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !m_activeInHierarchy)
        return nullptr;
    if (T* t = getComponent<T>())
        return t;
    for (const auto& child : m_children)
        if (T* t = child->getComponentInChildren<T>(includeInactive))
            return t;
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !m_activeInHierarchy)
        return out;
    for (T* t : getComponents<T>())
        out.push_back(t);
    for (const auto& child : m_children)
        for (T* t : child->getComponentsInChildren<T>(includeInactive))
            out.push_back(t);
    return out;
}

template <typename T>
T* GameObject::getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->m_parent)
        if (T* t = o->getComponent<T>())
            return t;
    return nullptr;
}

} // namespace engine
