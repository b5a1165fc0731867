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

// The components that took an enter or a down, held so the matching exit or up reaches the
// same ones even if they have been disabled since.
using Handlers = std::vector<Ref<Component>>;

struct State {
    Ref<GameObject> hovered; // the object whose handlers took the enter
    Handlers hoveredHandlers;
    Ref<GameObject> pressed;
    Handlers pressedHandlers;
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

bool takesPointer(const Component* c) { return c->handlesPointer() && c->isActiveAndEnabled() && !c->isDestroying(); }

using Call = void (*)(Component*, const PointerEvent&);
void callEnter(Component* c, const PointerEvent& e) { c->onPointerEnter(e); }
void callExit(Component* c, const PointerEvent& e) { c->onPointerExit(e); }
void callDown(Component* c, const PointerEvent& e) { c->onPointerDown(e); }
void callUp(Component* c, const PointerEvent& e) { c->onPointerUp(e); }
void callClick(Component* c, const PointerEvent& e) { c->onPointerClick(e); }

// One callback to each handler; a handler that throws is logged and the others still get
// theirs. The opening events (enter, down, click) skip a handler that an earlier one of the
// same event has disabled or destroyed; the closing ones (exit, up) reach every handler
// that is still there, so they pair with what was opened. Returns the handlers reached.
Handlers deliver(const Handlers& handlers, bool opening, const char* callback, Call call, const PointerEvent& ev) {
    Handlers reached;
    for (const Ref<Component>& ref : handlers) {
        Component* c = ref.get();
        if (!c || (opening && !takesPointer(c)))
            continue;
        reached.push_back(ref);
        engine::detail::guardedCall(c, callback, [&](Component* x) { call(x, ev); });
    }
    return reached;
}

Handlers handlersOn(GameObject* target) {
    Handlers out;
    for (Component* c : EventSystem::pointerHandlers(target))
        out.emplace_back(c);
    return out;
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
    const CanvasMapping mapping = Canvas::mapping();
    // Nothing is drawn outside the main camera's viewport, so nothing there is hit.
    if (!mapping.viewport.contains(screen))
        return nullptr;
    const auto order = drawOrder();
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

GameObject* EventSystem::pointerTarget(GameObject* hit) {
    for (GameObject* o = hit; o; o = o->parent())
        for (const auto& c : o->components())
            if (takesPointer(c.get()))
                return o;
    return nullptr;
}

std::vector<Component*> EventSystem::pointerHandlers(GameObject* target) {
    std::vector<Component*> out;
    if (target)
        for (const auto& c : target->components())
            if (takesPointer(c.get()))
                out.push_back(c.get());
    return out;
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
    GameObject* target = pointerTarget(hit);
    if (target == state().hovered.get())
        return;
    const Handlers old = std::move(state().hoveredHandlers);
    state().hoveredHandlers.clear();
    state().hovered = target;
    const PointerEvent ev = makeEvent(screen, hit);
    deliver(old, false, "onPointerExit", callExit, ev);
    state().hoveredHandlers = deliver(handlersOn(target), true, "onPointerEnter", callEnter, ev);
}

void EventSystem::pointerDown(Vec2 screen) {
    pointerMove(screen);
    GameObject* hit = raycast(screen);
    GameObject* target = pointerTarget(hit);
    state().pressed = target;
    state().pressedHandlers.clear();
    state().selected = target;
    // Pressing anywhere but the focused field takes the focus away from it.
    if (Component* f = state().focused.get(); f && f->gameObject() != target)
        setFocus(nullptr);
    state().pressedHandlers = deliver(handlersOn(target), true, "onPointerDown", callDown, makeEvent(screen, hit));
}

void EventSystem::pointerUp(Vec2 screen) {
    pointerMove(screen);
    GameObject* hit = raycast(screen);
    GameObject* target = pointerTarget(hit);
    GameObject* pressed = state().pressed.get();
    const Handlers handlers = std::move(state().pressedHandlers);
    state().pressedHandlers.clear();
    state().pressed.reset();
    const PointerEvent ev = makeEvent(screen, hit);
    deliver(handlers, false, "onPointerUp", callUp, ev);
    // A click needs the release over the object that was pressed; each handler that got
    // the down and still takes pointers gets it (an up may have disabled one).
    if (pressed && target == pressed)
        deliver(handlers, true, "onPointerClick", callClick, ev);
}

void EventSystem::text(const std::string& utf8) {
    Component* f = state().focused.get();
    if (auto* r = dynamic_cast<TextReceiver*>(f))
        engine::detail::guardedCall(f, "onTextInput", [&](Component*) { r->onTextInput(utf8); });
}

void EventSystem::key(Key key) {
    Component* f = state().focused.get();
    if (auto* r = dynamic_cast<TextReceiver*>(f))
        engine::detail::guardedCall(f, "onKeyInput", [&](Component*) { r->onKeyInput(key); });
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
        engine::detail::guardedCall(old, "onFocusLost", [&](Component*) { r->onFocusLost(); });
    // Text input stays on after the focus goes: typed characters are keys of the game too
    // (the window backend starts it with the window).
    if (receiver && SDL_WasInit(SDL_INIT_VIDEO))
        SDL_StartTextInput();
}

void EventSystem::reset() { state() = State{}; }

} // namespace engine::ui
