#pragma once

#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

// The tints a button gives its target graphic in each state; the drawn colour is the
// graphic's colour times the state colour times colorMultiplier. The change is immediate;
// fadeDuration is kept for code that copies a set.
struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;

    // The shades a button of colour c takes: darker when hovered and pressed, grey when off.
    [[nodiscard]] static ColorBlock shadesOf(Color c);
};

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

// A pressable control. State, by priority: disabled when not interactable, pressed while
// the pointer that went down on it is held, selected when it was the last control pressed,
// highlighted while the pointer is over it, else normal. A click (down and up on the same
// button) runs the click listeners if it is interactable.
class Button final : public Component {
public:
    bool interactable = true;
    ColorBlock colors;
    Ref<Graphic> targetGraphic; // defaults to the graphic on the same object
    Event<> onClick;

    [[nodiscard]] SelectionState state() const;
    void applyTint();

    void awake() override;
    void onEnable() override { applyTint(); }
    void onDisable() override;
    void update() override { applyTint(); }

    [[nodiscard]] bool handlesPointer() const override { return true; }
    void onPointerDown(const PointerEvent&) override;
    void onPointerUp(const PointerEvent&) override;
    void onPointerClick(const PointerEvent&) override;
    void onPointerEnter(const PointerEvent&) override;
    void onPointerExit(const PointerEvent&) override;

private:
    bool m_hovered = false;
    bool m_pressed = false;
};

} // namespace engine::ui
