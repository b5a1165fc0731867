#pragma once

#include "engine/Input.h"

#include <optional>
#include <vector>

namespace engine {
class GameObject;
}

namespace engine::ui {

// The keyboard's focus: one of the controls a tap could press now (an interactable Button
// or InputField, active, whose centre no other control or shade covers, as
// KeyShortcut::reachable tells), so a dialog's controls are the only ones while it is up.
// Tab and Shift+Tab step through them in reading order (rows from the top, each from the
// left), wrapping round; an arrow moves to the nearest one that way. Return presses the
// focused button as a tap would; a focused field takes the typing (EventSystem's focus).
// With no focus yet, or the focused control no longer reachable, a move starts from the
// first (Shift+Tab: the last) control and Return is left to the key shortcuts. The focus
// is drawn as a ring (SceneRenderer) while the keyboard is in use.
class KeyFocus final {
public:
    // The input phase, for a key press that no field took: true when the focus used it.
    static bool handle(Key key);
    // A digit no shortcut took: the reachable field that takes typed digits
    // (InputField::takesTypedDigits) is focused and gets it. False when there is none.
    static bool typeIntoField(Key key);

    // The focused control while it can still be reached; null otherwise.
    [[nodiscard]] static GameObject* focused();
    static void setFocused(GameObject* control);
    // Whether o is a control: an interactable Button or InputField, active and enabled.
    [[nodiscard]] static bool isControl(const GameObject* o);
    // Every control the focus can go to now, in reading order.
    [[nodiscard]] static std::vector<GameObject*> controls();
    // Where the ring goes around the focused control (screen pixels); none while the
    // keyboard is not in use or nothing is focused.
    [[nodiscard]] static std::optional<Rect> ring();
};

} // namespace engine::ui
