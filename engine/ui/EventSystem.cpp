#include "engine/ui/EventSystem.h"

#include "engine/Ref.h"
#include "engine/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"

#include <SDL.h>
#include <algorithm>

namespace engine::ui {
namespace {

struct State {
    Ref<Component> hovered;
    Ref<Component> pressed;
    Ref<GameObject> selected;
    Ref<Component> focused;
};

State& state() {
    static State s;
    return s;
}

PointerEvent makeEvent(Vec2 screen, GameObject* hit) { return {screen, Canvas::screenToWorld(screen), hit}; }

void collect(GameObject* o, std::vector<GameObject*>& out) {
    if (!o->activeInHierarchy())
        return;
    out.push_back(o);
    for (std::size_t i = 0; i < o->childCount(); ++i)
        collect(o->child(i), out);
}

} // namespace

std::vector<GameObject*> EventSystem::drawOrder() {
    std::vector<std::pair<Canvas*, GameObject*>> roots;
    for (GameObject* r : SceneManager::activeScene().rootObjects())
        if (auto* c = r->getComponent<Canvas>(); c && r->activeInHierarchy())
            roots.emplace_back(c, r);
    std::stable_sort(roots.begin(), roots.end(),
                     [](const auto& a, const auto& b) { return a.first->sortingOrder < b.first->sortingOrder; });
    std::vector<GameObject*> out;
    for (const auto& [canvas, root] : roots)
        collect(root, out);
    return out;
}

GameObject* EventSystem::raycast(Vec2 screen) {
    const auto order = drawOrder();
    const CanvasMapping mapping = Canvas::mapping();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject* o = *it;
        if (o->isDestroying())
            continue;
        for (Graphic* g : o->getComponents<Graphic>())
            if (g->raycastTarget && g->isActiveAndEnabled() && mapping.toScreen(o->worldRect()).contains(screen))
                return o;
    }
    return nullptr;
}

Component* EventSystem::pointerHandler(GameObject* hit) {
    for (GameObject* o = hit; o; o = o->parent())
        for (const auto& c : o->components())
            if (c->handlesPointer() && c->isActiveAndEnabled() && !c->isDestroying())
                return c.get();
    return nullptr;
}

Vec2 EventSystem::screenPosition(const GameObject* object) {
    return Canvas::worldToScreen(object->worldRect()).center();
}

void EventSystem::refreshLayout() {
    for (GameObject* r : SceneManager::activeScene().rootObjects())
        if (auto* c = r->getComponent<Canvas>())
            c->fitToScreen();
    LayoutGroup::applyAll();
}

void EventSystem::pointerMove(Vec2 screen) {
    GameObject* hit = raycast(screen);
    Component* handler = pointerHandler(hit);
    Component* old = state().hovered.get();
    if (handler == old)
        return;
    state().hovered = handler;
    const PointerEvent ev = makeEvent(screen, hit);
    if (old)
        old->onPointerExit(ev);
    if (handler)
        handler->onPointerEnter(ev);
}

void EventSystem::pointerDown(Vec2 screen) {
    pointerMove(screen);
    GameObject* hit = raycast(screen);
    Component* handler = pointerHandler(hit);
    state().pressed = handler;
    state().selected = handler ? handler->gameObject() : nullptr;
    // Pressing anywhere but the focused field takes the focus away from it.
    if (Component* f = state().focused.get(); f && f != handler)
        setFocus(nullptr);
    if (handler)
        handler->onPointerDown(makeEvent(screen, hit));
}

void EventSystem::pointerUp(Vec2 screen) {
    pointerMove(screen);
    GameObject* hit = raycast(screen);
    Component* handler = pointerHandler(hit);
    Component* pressed = state().pressed.get();
    state().pressed.reset();
    if (!pressed)
        return;
    const PointerEvent ev = makeEvent(screen, hit);
    pressed->onPointerUp(ev);
    if (handler == pressed && pressed->isActiveAndEnabled())
        pressed->onPointerClick(ev);
}

void EventSystem::text(const std::string& utf8) {
    if (auto* r = dynamic_cast<TextReceiver*>(state().focused.get()))
        r->onTextInput(utf8);
}

void EventSystem::key(Key key) {
    if (auto* r = dynamic_cast<TextReceiver*>(state().focused.get()))
        r->onKeyInput(key);
}

GameObject* EventSystem::selected() { return state().selected.get(); }
void EventSystem::setSelected(GameObject* object) { state().selected = object; }
Component* EventSystem::focused() { return state().focused.get(); }

void EventSystem::setFocus(Component* receiver) {
    Component* old = state().focused.get();
    if (old == receiver)
        return;
    state().focused = receiver;
    if (auto* r = dynamic_cast<TextReceiver*>(old))
        r->onFocusLost();
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (receiver)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
}

void EventSystem::reset() { state() = State{}; }

} // namespace engine::ui
