#pragma once

#include "engine/Math.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

// The keys the engine knows. Digit0..Digit9, A..Z and the four signs are character keys:
// the window reports them as typed text (so '+' is '+' on every keyboard layout), and a
// focused input field takes them as text.
enum class Key {
    Escape,
    Backspace,
    Delete,
    Return,
    Left,
    Right,
    Home,
    End,
    F11,
    Up,
    Down,
    Tab,
    BackTab, // Shift+Tab
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Plus,
    Minus,
    Asterisk,
    Slash,
};
inline constexpr int kKeyCount = static_cast<int>(Key::Slash) + 1;

// Held modifiers of a key press. Shift is not among them: a character key already names
// the character typed.
struct KeyModifiers {
    bool alt = false;
    bool ctrl = false;
    friend bool operator==(const KeyModifiers&, const KeyModifiers&) = default;
};

struct KeyPress {
    Key key = Key::Escape;
    KeyModifiers modifiers;
    friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

// What a component's pointer callback receives. Positions in screen pixels (y down) and
// world units.
struct PointerEvent {
    Vec2 screen;
    Vec2 world;
    GameObject* target = nullptr; // the raycast target that was hit (may be a child)
};

// The one input path. The window backend feeds it from SDL events; the automation driver
// feeds it the same kind of events. Events queue up and are handled in the input phase of
// the next frame, in order: pointer events through hit testing to the topmost raycast
// target, keys and text to the focused input field. Escape is the back key.
//
// A key press is reported by getKeyDown unless a focused input field took it (a character
// key as text, or an editing key: Backspace, Delete, Left, Right, Home, End, Return), the
// keyboard focus did (ui::KeyFocus: Tab, Shift+Tab and the arrows move it, Return presses
// the button it is on), or Alt or Ctrl was held. Typed text with no field focused presses the character keys it
// holds. F11 and Alt+Return belong to the window: they turn Screen::fullScreen over and
// reach nothing else.
class Input final {
public:
    static void pushPointerMove(Vec2 screen);
    static void pushPointerDown(Vec2 screen);
    static void pushPointerUp(Vec2 screen);
    static void pushKey(Key key, KeyModifiers modifiers = {});
    static void pushText(std::string utf8);

    // True in the frame whose input phase handled that key (see above).
    [[nodiscard]] static bool getKeyDown(Key key);
    [[nodiscard]] static Vec2 pointerPosition();
    [[nodiscard]] static bool pointerHeld();
    // The screen points of the pointer presses this frame's input phase handled, in order;
    // a press and its release in one frame count, where pointerHeld no longer shows them.
    [[nodiscard]] static const std::vector<Vec2>& pointerPresses();
    // True from a key press or a typed character until the next pointer press: a screen
    // shows its keyboard hints only to a player who is using the keyboard.
    [[nodiscard]] static bool keyboardInUse();

    // The character key that one typed character presses, case-insensitive; none for any
    // other character.
    [[nodiscard]] static std::optional<Key> characterKey(char32_t c);
    [[nodiscard]] static bool isCharacterKey(Key key);
    // The names scripts and docs use: "escape", "return", "f11", "up", "tab", "shift+tab",
    // "1", "h", "plus", "minus", "asterisk", "slash"..., with "alt+" and "ctrl+" before a
    // modified press.
    [[nodiscard]] static std::optional<KeyPress> parseKey(std::string_view name);
    [[nodiscard]] static std::string keyName(Key key);

    static void processEvents(); // the input phase
    static void clear(); // drops queued events and state (tests)
};

} // namespace engine
