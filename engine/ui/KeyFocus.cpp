/*
 * Moves a keyboard focus among the buttons and fields on screen, and turns Return into a press and
 * digits into typing. The focus is one stored reference, checked again at each read rather than
 * cleared when its control is covered or disabled. A move key builds the control list afresh, then
 * picks the next control by index or by distance. Focusing a usable field also gives it
 * EventSystem's typing focus; focusing something else takes that away.
 */
#include "engine/ui/KeyFocus.h"

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/KeyShortcut.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {
namespace {

Ref<GameObject>& current() {
    static Ref<GameObject> focused;
    return focused;
}

bool usable(const Component* c) { return c && c->isActiveAndEnabled() && !c->isDestroying(); }

Rect screenRect(const GameObject* o) { return Canvas::worldToScreen(o->worldRect()); }

// Gives the focus to o, and the typing to it when it is a field (away from any other).
void focus(GameObject* o) {
    current() = o;
    auto* field = o ? o->getComponent<InputField>() : nullptr;
    if (field && usable(field)) {
        // Beginning the edit again would send the caret of a field already being edited to its
        // end.
        if (!field->isFocused())
            field->beginEdit();
    } else if (EventSystem::focused()) {
        EventSystem::setFocus(nullptr);
    }
}

// The nearest control from `from` in the direction (dx, dy), one of them 0: the distance
// along it, with a step across counted double, so a control straight ahead wins over a
// closer one off to the side. Null when none lies that way.
GameObject* nearest(const std::vector<GameObject*>& all, GameObject* from, float dx, float dy) {
    const Vec2 a = screenRect(from).center();
    GameObject* best = nullptr;
    float bestScore = 0;
    for (GameObject* o : all) {
        if (o == from)
            continue;
        const Vec2 b = screenRect(o).center();
        const float along = (b.x - a.x) * dx + (b.y - a.y) * dy;
        // Less than a pixel of progress does not count, so a control level with `from` is no
        // target for Up or Down.
        if (along < 1)
            continue;
        const float across = std::abs((b.x - a.x) * dy + (b.y - a.y) * dx);
        // A control 100 straight ahead scores 100; one 60 along and 30 across scores 120 and
        // loses.
        const float score = along + 2 * across;
        if (!best || score < bestScore) {
            best = o;
            bestScore = score;
        }
    }
    return best;
}

} // namespace

bool KeyFocus::isControl(const GameObject* o) {
    if (!o || !o->activeInHierarchy())
        return false;
    if (const auto* b = o->getComponent<Button>(); usable(b) && b->interactable)
        return true;
    const auto* f = o->getComponent<InputField>();
    return usable(f) && f->interactable;
}

std::vector<GameObject*> KeyFocus::controls() {
    // Sizes and positions must be current before the reachability test and the sorting read them.
    EventSystem::refreshLayout();
    std::vector<GameObject*> found;
    for (GameObject* o : EventSystem::drawOrder())
        if (isControl(o) && KeyShortcut::reachable(o))
            found.push_back(o);
    // Reading order: by the top edge, then rows (controls whose centre lies within the
    // height of the row's first one) from the left.
    std::stable_sort(found.begin(), found.end(),
                     [](const GameObject* l, const GameObject* r) { return screenRect(l).y < screenRect(r).y; });
    std::vector<GameObject*> ordered;
    for (std::size_t start = 0; start < found.size();) {
        const Rect first = screenRect(found[start]);
        std::size_t end = start + 1;
        // With a first control at y 100 and height 40, a centre at 139 joins the row and one at
        // 140 starts the next.
        while (end < found.size() && screenRect(found[end]).center().y < first.y + first.h)
            ++end;
        std::vector<GameObject*> row(found.begin() + static_cast<std::ptrdiff_t>(start),
                                     found.begin() + static_cast<std::ptrdiff_t>(end));
        std::stable_sort(row.begin(), row.end(),
                         [](const GameObject* l, const GameObject* r) { return screenRect(l).x < screenRect(r).x; });
        ordered.insert(ordered.end(), row.begin(), row.end());
        start = end;
    }
    return ordered;
}

GameObject* KeyFocus::focused() {
    GameObject* o = current().get();
    // The reference is kept when a test fails, so a control covered by a dialog has its focus back
    // once uncovered, unless the focus has moved meanwhile.
    if (!o || o->isDestroying() || !o->activeInHierarchy() || !isControl(o) || !KeyShortcut::reachable(o))
        return nullptr;
    return o;
}

void KeyFocus::setFocused(GameObject* control) { focus(control); }

bool KeyFocus::handle(Key key) {
    const bool moves = key == Key::Tab || key == Key::BackTab || key == Key::Up || key == Key::Down ||
                       key == Key::Left || key == Key::Right;
    if (key == Key::Return) {
        GameObject* o = focused();
        auto* button = o ? o->getComponent<Button>() : nullptr;
        if (!button || !usable(button))
            return false;
        detail::guardedCall(button, "onClick", [](Component* b) { static_cast<Button*>(b)->onClick.invoke(); });
        return true;
    }
    if (!moves)
        return false;
    const std::vector<GameObject*> all = controls();
    // A move key counts as used even when there is nothing to move to.
    if (all.empty())
        return true;
    GameObject* from = focused();
    if (!from) {
        focus(key == Key::BackTab ? all.back() : all.front());
        return true;
    }
    const auto at = std::find(all.begin(), all.end(), from) - all.begin();
    const auto n = static_cast<std::ptrdiff_t>(all.size());
    GameObject* to = nullptr;
    switch (key) {
    case Key::Tab: to = all[static_cast<std::size_t>((at + 1) % n)]; break;
    // With 4 controls, index 0 steps back to (0 + 4 - 1) % 4 = 3; adding n keeps the remainder
    // from going negative.
    case Key::BackTab: to = all[static_cast<std::size_t>((at + n - 1) % n)]; break;
    // Screen y grows downward, so up is -1.
    case Key::Up: to = nearest(all, from, 0, -1); break;
    case Key::Down: to = nearest(all, from, 0, 1); break;
    case Key::Left: to = nearest(all, from, -1, 0); break;
    default: to = nearest(all, from, 1, 0); break;
    }
    if (to)
        focus(to);
    return true;
}

bool KeyFocus::typeIntoField(Key key) {
    // The range test relies on the digit keys being consecutive in Key.
    if (key < Key::Digit0 || key > Key::Digit9)
        return false;
    EventSystem::refreshLayout();
    for (GameObject* o : EventSystem::drawOrder()) {
        auto* field = o->getComponent<InputField>();
        if (!usable(field) || !field->interactable || !field->takesTypedDigits || !KeyShortcut::reachable(o))
            continue;
        // Focusing first puts the caret at the end of a field not yet being edited, so the digit
        // is appended to its text.
        focus(o);
        field->onTextInput(Input::keyName(key));
        return true;
    }
    return false;
}

std::optional<Rect> KeyFocus::ring() {
    if (!Input::keyboardInUse())
        return std::nullopt;
    const GameObject* o = focused();
    if (!o)
        return std::nullopt;
    return screenRect(o);
}

} // namespace engine::ui
