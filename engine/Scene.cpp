/*
 * Owns the object tree and carries out lookups, component bookkeeping and destruction. Lookups
 * walk the tree from m_roots, while m_components holds plain pointers in the order added, for the
 * update loops. Destroy requests wait in two queues until flushDestroys() runs the callbacks and
 * frees the targets. Since callbacks can change the scene meanwhile, a removed component leaves a
 * null slot that is compacted at the end of the flush.
 */
#include "engine/Scene.h"

#include "engine/Ref.h"
#include "engine/SceneManager.h"

#include <algorithm>

namespace engine {

// Every component of the objects (given parents first) is disabled, then every one runs
// its destroy callbacks, so no onDestroy sees a still-enabled sibling.
void Scene::retire(const std::vector<GameObject*>& all) {
    for (GameObject* o : all)
        for (const auto& c : o->m_components)
            if (c->m_enabledState) {
                // Dropped before the callback, so a component retired after its onDisable has run
                // does not get it a second time.
                c->m_enabledState = false;
                detail::guardedCall(c.get(), "onDisable", [](Component* x) { x->onDisable(); });
            }
    for (GameObject* o : all)
        for (const auto& c : o->m_components)
            c->runDestroyCallbacks();
}

Scene::~Scene() {
    // Turns forget() into a no-op: the whole component list goes away with the scene, so no slot
    // needs clearing.
    m_tearingDown = true;
    std::vector<GameObject*> all;
    for (const auto& root : m_roots)
        root->collectPreorder(all);
    retire(all);
    // Freed only after all callbacks have run, so they can still reach the other objects.
    m_roots.clear();
}

GameObject* Scene::addRoot(std::string name) {
    m_roots.push_back(std::unique_ptr<GameObject>(new GameObject(std::move(name), this)));
    return m_roots.back().get();
}

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> out;
    for (const auto& r : m_roots)
        out.push_back(r.get());
    return out;
}

std::vector<GameObject*> Scene::allObjects(bool includeInactive) const {
    std::vector<GameObject*> out;
    // Depth first without recursion into inactive branches unless asked.
    std::vector<GameObject*> stack;
    // Pushed in reverse because the stack pops from the back: roots A, B go in as B, A and come
    // out as A, B. Children are pushed the same way below.
    for (auto it = m_roots.rbegin(); it != m_roots.rend(); ++it)
        stack.push_back(it->get());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // Skips the whole branch, since its children are never pushed.
        if (!includeInactive && !o->activeInHierarchy())
            continue;
        out.push_back(o);
        for (std::size_t i = o->childCount(); i-- > 0;)
            stack.push_back(o->child(i));
    }
    return out;
}

GameObject* Scene::findPath(std::string_view path) const {
    const auto slash = path.find('/');
    // For "A/B/C" this is "A", and "B/C" goes to findChild. Without a slash the length is npos,
    // which takes the whole text.
    const std::string_view first = path.substr(0, slash);
    for (const auto& r : m_roots)
        if (r->name == first) {
            if (slash == std::string_view::npos)
                return r.get();
            // Roots may share a name, so a miss below one goes on to the next.
            if (GameObject* found = r->findChild(path.substr(slash + 1)))
                return found;
        }
    return nullptr;
}

GameObject* Scene::find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        GameObject* o = findPath(nameOrPath);
        // findPath also returns inactive objects, so the state is tested here.
        return o && o->activeInHierarchy() && !o->isDestroying() ? o : nullptr;
    }
    for (GameObject* o : allObjects(false))
        if (o->name == nameOrPath && !o->isDestroying())
            return o;
    return nullptr;
}

GameObject* Scene::findWithTag(std::string_view tag) const {
    for (GameObject* o : allObjects(false))
        if (o->tag == tag && !o->isDestroying())
            return o;
    return nullptr;
}

std::vector<GameObject*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (GameObject* o : allObjects(false))
        if (o->tag == tag && !o->isDestroying())
            out.push_back(o);
    return out;
}

// A copy, so callbacks can add or forget components while the caller walks it; those added
// meanwhile appear in the next snapshot.
std::vector<Component*> Scene::componentSnapshot() const {
    std::vector<Component*> out;
    out.reserve(m_components.size());
    for (Component* c : m_components)
        if (c)
            out.push_back(c);
    return out;
}

// Nulls the slot instead of erasing it, which keeps the other positions steady until the flush
// compacts them.
void Scene::forget(Component* c) {
    if (m_tearingDown)
        return;
    for (auto it = m_components.rbegin(); it != m_components.rend(); ++it)
        if (*it == c) {
            *it = nullptr;
            return;
        }
}

// Callbacks run while the subtree is still in place; only then do its components leave the update
// list and the object its owner.
void Scene::destroyNow(GameObject* object) {
    std::vector<GameObject*> all;
    object->collectPreorder(all);
    retire(all);
    for (GameObject* o : all)
        for (const auto& c : o->m_components)
            forget(c.get());
    auto& owner = object->m_parent ? object->m_parent->m_children : m_roots;
    // Takes ownership before the erase, so the destructors run at the end of the function, when
    // the owner's list is consistent again.
    std::unique_ptr<GameObject> doomed;
    for (auto it = owner.begin(); it != owner.end(); ++it)
        if (it->get() == object) {
            doomed = std::move(*it);
            owner.erase(it);
            break;
        }
}

void Scene::flushDestroys() {
    // onDestroy may destroy more; keep going until nothing is queued.
    while (hasPendingDestroys()) {
        // Refs, because a target may be queued twice or go down with an earlier one; it then reads
        // as empty and is skipped.
        std::vector<Ref<Component>> comps(m_pendingComponents.begin(), m_pendingComponents.end());
        std::vector<Ref<GameObject>> objects(m_pendingObjects.begin(), m_pendingObjects.end());
        // Emptied before any callback runs, so destroys requested by callbacks are kept for the
        // next round.
        m_pendingComponents.clear();
        m_pendingObjects.clear();
        for (const Ref<Component>& ref : comps) {
            Component* c = ref.get();
            if (!c)
                continue;
            if (c->m_enabledState) {
                c->m_enabledState = false;
                detail::guardedCall(c, "onDisable", [](Component* x) { x->onDisable(); });
            }
            c->runDestroyCallbacks();
            forget(c);
            // Erasing the owning pointer deletes c, so this has to come last.
            auto& list = c->m_owner->m_components;
            list.erase(std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }));
        }
        for (const Ref<GameObject>& ref : objects)
            if (GameObject* o = ref.get())
                destroyNow(o);
    }
    std::erase(m_components, nullptr);
}

} // namespace engine
