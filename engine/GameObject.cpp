/*
 * Implements the object tree: ownership, active state, lookup and the transform. Each object is
 * held by a unique_ptr in its parent or, for roots, in the scene, and destroy() only marks and
 * queues. Active state is cached in m_activeInHierarchy, and refreshHierarchy() pushes changes
 * down the tree while telling components. World positions are not cached: pivotWorld() and
 * lossyScale() walk up the parents on each call, so moving a parent needs no update of its
 * children.
 */
#include "engine/GameObject.h"

#include "engine/Scene.h"
#include "engine/SceneManager.h"

#include <cassert>

namespace engine {

GameObject* GameObject::create(std::string name, GameObject* parent) {
    if (!parent)
        return SceneManager::activeScene().addRoot(std::move(name));
    // The constructor is private, which rules out make_unique.
    auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name), parent->m_scene));
    object->m_parent = parent;
    object->m_activeInHierarchy = parent->m_activeInHierarchy;
    parent->m_children.push_back(std::move(object));
    return parent->m_children.back().get();
}

void GameObject::destroy(GameObject* object) {
    if (!object || object->m_destroying)
        return;
    // The whole subtree is marked before any sequence is stopped, so whatever runs meanwhile sees
    // all of it as going. Only the top object is queued, as it owns the rest.
    std::vector<GameObject*> all;
    object->collectPreorder(all);
    for (GameObject* o : all)
        o->m_destroying = true;
    // The sequences of everything going end now, not in the flush (see Component::destroy).
    for (GameObject* o : all)
        for (const auto& c : o->m_components)
            SequenceScheduler::stopOwnedBy(c.get());
    object->m_scene->queueDestroy(object);
}

Component* GameObject::attachAsleep(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->m_owner = this;
    c->m_wakePending = true; // setEnabled flips only the flag until it wakes
    m_components.push_back(std::move(component));
    m_scene->registerComponent(c);
    return c;
}

// During a build the wake is deferred and m_wakePending stays set. On an inactive object the flag
// is cleared without a callback; activated() then comes from refreshHierarchy() once the object
// becomes active.
void GameObject::wake(Component* c) {
    if (SceneManager::building()) {
        detail::deferWake(c);
        return;
    }
    c->m_wakePending = false;
    if (m_activeInHierarchy)
        c->activated();
}

void GameObject::configureFailed(Component* c) {
    // Never woken, so it gets no callback; it goes in the flush like any destroyed one.
    Component::destroy(c);
}

void GameObject::setActive(bool active) {
    if (m_activeSelf == active)
        return;
    m_activeSelf = active;
    // Under an inactive parent this passes false, which changes nothing yet; m_activeSelf is
    // remembered until the parent is activated.
    refreshHierarchy(active && (!m_parent || m_parent->m_activeInHierarchy));
}

void GameObject::refreshHierarchy(bool active) {
    if (m_activeInHierarchy == active)
        return;
    m_activeInHierarchy = active;
    // A copy, because a callback may add components and so reallocate m_components.
    std::vector<Component*> comps;
    for (const auto& c : m_components)
        comps.push_back(c.get());
    for (Component* c : comps) {
        // A callback may flip this object again; stop walking once the state has moved on.
        if (m_activeInHierarchy != active)
            return;
        if (active)
            c->activated();
        else
            c->deactivated();
    }
    // Uses the member rather than the argument, since the last callback may have flipped it. A
    // child whose own flag is off stays inactive, and its subtree is skipped.
    for (GameObject* child : children())
        child->refreshHierarchy(m_activeInHierarchy && child->m_activeSelf);
}

void GameObject::collectPreorder(std::vector<GameObject*>& out) {
    out.push_back(this);
    for (const auto& child : m_children)
        child->collectPreorder(out);
}

std::vector<GameObject*> GameObject::children() const {
    std::vector<GameObject*> out;
    out.reserve(m_children.size());
    for (const auto& c : m_children)
        out.push_back(c.get());
    return out;
}

// A root also gives 0, so the result says nothing about its order among the roots.
std::size_t GameObject::siblingIndex() const {
    if (!m_parent)
        return 0;
    for (std::size_t i = 0; i < m_parent->m_children.size(); ++i)
        if (m_parent->m_children[i].get() == this)
            return i;
    return 0;
}

void GameObject::setParent(GameObject* parent, bool worldPositionStays) {
    if (parent == m_parent)
        return;
    assert(!parent || parent->m_scene == m_scene);
    // Read before relinking, while the old parent still defines it.
    const Vec3 world = position();
    std::vector<std::unique_ptr<GameObject>>& from = m_parent ? m_parent->m_children : m_scene->m_roots;
    std::unique_ptr<GameObject> self;
    for (auto it = from.begin(); it != from.end(); ++it)
        if (it->get() == this) {
            // Ownership is moved out before the erase; erasing a filled unique_ptr would delete
            // this object in the middle of the call.
            self = std::move(*it);
            from.erase(it);
            break;
        }
    m_parent = parent;
    (parent ? parent->m_children : m_scene->m_roots).push_back(std::move(self));
    if (worldPositionStays)
        setPosition(world);
    // Comes last, so that callbacks see the new parent and the final position.
    refreshHierarchy(m_activeSelf && (!parent || parent->m_activeInHierarchy));
}

// An empty path returns this object. Among siblings of the same name the first is taken, with no
// return to the others if the rest of the path fails there.
GameObject* GameObject::findChild(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const auto& c : at->m_children)
            if (c->name == part) {
                next = c.get();
                break;
            }
        if (!next)
            return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(at);
}

std::string GameObject::path() const { return m_parent ? m_parent->path() + "/" + name : name; }

// A stretched object takes the size of its nearest ancestor that does not stretch; a root uses its
// own size.
Vec2 GameObject::rectSize() const {
    if (rect.stretch && m_parent)
        return m_parent->rectSize();
    return rect.size;
}

Vec2 GameObject::anchorOffset() const {
    if (!m_parent)
        return {};
    // With its own pivot as the anchor, a stretched rect at localPosition 0 covers its parent
    // exactly. Otherwise, anchor (1, 0) in a 200 x 100 parent with pivot (0.5, 0.5) gives (100,
    // -50).
    const Vec2 anchor = rect.stretch ? rect.pivot : rect.anchor;
    return (anchor - m_parent->rect.pivot) * m_parent->rectSize();
}

Vec3 GameObject::lossyScale() const {
    if (!m_parent)
        return localScale;
    const Vec3 p = m_parent->lossyScale();
    return {p.x * localScale.x, p.y * localScale.y, p.z * localScale.z};
}

Vec3 GameObject::pivotWorld() const {
    if (!m_parent)
        return localPosition;
    // Offsets are scaled by the parent's scale, not the object's own: base 10, scale 2, anchor
    // offset 5 and local 3 give 10 + 2 * 8 = 26.
    const Vec3 base = m_parent->pivotWorld();
    const Vec3 s = m_parent->lossyScale();
    const Vec2 a = anchorOffset();
    return {base.x + s.x * (a.x + localPosition.x), base.y + s.y * (a.y + localPosition.y),
            base.z + s.z * localPosition.z};
}

Vec3 GameObject::position() const { return pivotWorld(); }

void GameObject::setPosition(Vec3 world) {
    if (!m_parent) {
        localPosition = world;
        return;
    }
    const Vec3 base = m_parent->pivotWorld();
    const Vec3 s = m_parent->lossyScale();
    const Vec2 a = anchorOffset();
    // Inverts pivotWorld(): (26 - 10) / 2 - 5 = 3. On an axis with zero scale no local value can
    // reach the target, so the quotient is taken as 0 instead of dividing by zero.
    auto div = [](float v, float by) { return by != 0 ? v / by : 0.0f; };
    localPosition = {div(world.x - base.x, s.x) - a.x, div(world.y - base.y, s.y) - a.y, div(world.z - base.z, s.z)};
}

// Gives the lower-left corner and the scaled size: pivot at x 100, pivot fraction 0.5, width 40
// and scale 2 give x 60 and width 80. A negative scale gives a negative size.
Rect GameObject::worldRect() const {
    const Vec3 s = lossyScale();
    const Vec2 size = rectSize();
    const Vec3 p = pivotWorld();
    return {p.x - rect.pivot.x * size.x * s.x, p.y - rect.pivot.y * size.y * s.y, size.x * s.x, size.y * s.y};
}

} // namespace engine
