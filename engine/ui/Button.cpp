/*
 * Turns pointer callbacks into hover and press flags, then resolves those, interactable and the
 * EventSystem selection into one state whose tint goes to the target graphic. The tint is
 * recomputed on every update as well as after pointer events, so a change to colors, interactable
 * or the selection made elsewhere shows without a notification.
 */
#include "engine/ui/Button.h"

#include "engine/ui/EventSystem.h"

namespace engine::ui {

ColorBlock ColorBlock::shadesOf(Color c) {
    // Scales red, green and blue but keeps alpha: a red of 0.8 becomes 0.6 when pressed.
    auto shade = [&c](float k) { return Color{c.r * k, c.g * k, c.b * k, c.a}; };
    ColorBlock b;
    b.normalColor = c;
    b.highlightedColor = shade(0.93f);
    b.pressedColor = shade(0.75f);
    b.selectedColor = c;
    b.disabledColor = {0.74f, 0.76f, 0.78f, 1};
    return b;
}

void Button::awake() {
    if (!targetGraphic)
        targetGraphic = getComponent<Graphic>();
}

SelectionState Button::state() const {
    if (!interactable)
        return SelectionState::Disabled;
    if (m_pressed)
        return SelectionState::Pressed;
    if (EventSystem::selected() == gameObject())
        return SelectionState::Selected;
    if (m_hovered)
        return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Button::applyTint() {
    // A disabled button keeps the normal tint onDisable gave it, even when the click that
    // disabled it is still being delivered.
    Graphic* g = targetGraphic.get();
    if (!g || !isActiveAndEnabled())
        return;
    Color c = colors.normalColor;
    switch (state()) {
    case SelectionState::Normal: c = colors.normalColor; break;
    case SelectionState::Highlighted: c = colors.highlightedColor; break;
    case SelectionState::Pressed: c = colors.pressedColor; break;
    case SelectionState::Selected: c = colors.selectedColor; break;
    case SelectionState::Disabled: c = colors.disabledColor; break;
    }
    const float m = colors.colorMultiplier;
    g->setStateTint({c.r * m, c.g * m, c.b * m, c.a * m});
}

void Button::onDisable() {
    m_pressed = false;
    m_hovered = false;
    // Set directly, since applyTint does nothing once the button is inactive or disabled.
    if (Graphic* g = targetGraphic.get())
        g->setStateTint(colors.normalColor);
}

void Button::onPointerDown(const PointerEvent&) {
    if (!interactable)
        return;
    m_pressed = true;
    applyTint();
}

void Button::onPointerUp(const PointerEvent&) {
    // Cleared even when not interactable, so a button switched off while held does not stay
    // pressed.
    m_pressed = false;
    applyTint();
}

void Button::onPointerClick(const PointerEvent&) {
    // Checked again here because handlers of the preceding up event may have changed either
    // condition.
    if (interactable && isActiveAndEnabled())
        onClick.invoke();
    applyTint();
}

void Button::onPointerEnter(const PointerEvent&) {
    m_hovered = true;
    applyTint();
}

void Button::onPointerExit(const PointerEvent&) {
    m_hovered = false;
    applyTint();
}

} // namespace engine::ui
