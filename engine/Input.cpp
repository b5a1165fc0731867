/*
 * Collects pointer, key and text events as they arrive and works them off in one batch per frame.
 * The push functions only append to the shared State; Input::processEvents resets the per-frame
 * results, takes the queue and dispatches it in arrival order, pointers to ui::EventSystem, keys
 * through handleKey and text through handleText. Those two serve a focused field before keyDown,
 * shortcuts and typing into a field come into play. The query functions read the same State, which
 * has no lock, so pushing, processing and querying belong on one thread.
 */
#include "engine/Input.h"

#include "engine/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/KeyFocus.h"
#include "engine/ui/KeyShortcut.h"

#include <array>
#include <variant>
#include <vector>

namespace engine {
namespace {

enum class PointerAction { Move, Down, Up };
struct PointerInput {
    PointerAction action;
    Vec2 screen;
};
struct KeyInput {
    KeyPress press;
};
struct TextInput {
    std::string utf8;
};
using Event = std::variant<PointerInput, KeyInput, TextInput>;

// keyDown and presses are reset by each processEvents; pointer, held and keyboard carry over from
// frame to frame.
struct State {
    std::vector<Event> queue;
    std::array<bool, kKeyCount> keyDown{};
    Vec2 pointer;
    bool held = false;
    bool keyboard = false;
    std::vector<Vec2> presses; // of this frame's input phase
};

State& state() {
    static State s;
    return s;
}

constexpr int index(Key k) { return static_cast<int>(k); }
constexpr Key keyAt(int i) { return static_cast<Key>(i); }

// The character a character key types into a field.
char characterOf(Key key) {
    // Relies on the digits and the letters each standing in an unbroken run in Key: Digit7 is 7
    // past Digit0 and gives '7'. The result 0 marks a key that types nothing, and callers test for
    // it.
    const int k = index(key);
    if (k >= index(Key::Digit0) && k <= index(Key::Digit9))
        return static_cast<char>('0' + (k - index(Key::Digit0)));
    if (k >= index(Key::A) && k <= index(Key::Z))
        return static_cast<char>('a' + (k - index(Key::A)));
    switch (key) {
    case Key::Plus: return '+';
    case Key::Minus: return '-';
    case Key::Asterisk: return '*';
    case Key::Slash: return '/';
    default: return 0;
    }
}

// The keys a focused field keeps for itself; handleKey lets others, such as Escape, Tab, Up and
// Down, go on after the field has seen them.
bool isEditingKey(Key key) {
    switch (key) {
    case Key::Backspace:
    case Key::Delete:
    case Key::Left:
    case Key::Right:
    case Key::Home:
    case Key::End:
    case Key::Return: return true;
    default: return false;
    }
}

bool fieldFocused() { return ui::EventSystem::focused() != nullptr; }

void handleKey(State& s, const KeyPress& p) {
    const bool modified = p.modifiers.alt || p.modifiers.ctrl;
    // Checked first, so these presses work while a field has the focus, and returning here leaves
    // the keyboard flag as it was.
    if ((p.key == Key::F11 && !modified) || (p.key == Key::Return && p.modifiers.alt && !p.modifiers.ctrl)) {
        Screen::setFullScreen(!Screen::fullScreen());
        return;
    }
    s.keyboard = true;
    if (fieldFocused() && !modified) {
        if (const char c = characterOf(p.key)) {
            ui::EventSystem::text(std::string(1, c));
            return;
        }
        ui::EventSystem::key(p.key);
        if (isEditingKey(p.key))
            return;
    } else if (fieldFocused()) {
        return; // a field takes no modified keys, and no one else gets them while it has the focus
    }
    // KeyFocus gets the key before it counts as pressed. After that keyDown is set even if a
    // shortcut takes the press, while typeIntoField runs only when none did.
    if (!modified && !ui::KeyFocus::handle(p.key)) {
        s.keyDown[static_cast<std::size_t>(index(p.key))] = true;
        if (!ui::KeyShortcut::press(p.key))
            ui::KeyFocus::typeIntoField(p.key);
    }
}

// Decodes one UTF-8 code point at i and advances past it; U+FFFD for a broken sequence.
char32_t nextCodePoint(const std::string& s, std::size_t& i) {
    // Needs i < s.size(). The lead byte gives the number of bytes to follow: for C3 A9 that is
    // one, c starts as 3, and (3 << 6) | 0x29 makes E9, with i moved on by 2.
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(s[at]); };
    const unsigned char b = byte(i++);
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    char32_t c = extra == 3 ? b & 0x07 : extra == 2 ? b & 0x0F : extra == 1 ? b & 0x1F : b;
    // A continuation byte with no lead before it; i has already passed it, so the caller still
    // advances.
    if (b >= 0x80 && extra == 0)
        return 0xFFFD;
    for (; extra > 0; --extra) {
        // The byte that breaks the sequence is not consumed and starts the next code point: C3 41
        // yields U+FFFD, then 'A'.
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80)
            return 0xFFFD;
        c = (c << 6) | (byte(i++) & 0x3F);
    }
    return c;
}

void handleText(State& s, const std::string& utf8) {
    s.keyboard = true;
    if (fieldFocused()) {
        ui::EventSystem::text(utf8);
        return;
    }
    // The step is inside nextCodePoint, which moves i by at least one byte per call. Characters
    // without a key are passed over.
    for (std::size_t i = 0; i < utf8.size();)
        if (const auto key = Input::characterKey(nextCodePoint(utf8, i))) {
            s.keyDown[static_cast<std::size_t>(index(*key))] = true;
            if (!ui::KeyShortcut::press(*key))
                ui::KeyFocus::typeIntoField(*key);
            // The press above can have given a field the focus. i already points past the
            // character just handled, so substr(i) is the unread rest, an empty string at the end
            // of the text.
            if (fieldFocused()) { // the rest of the text goes where the first digit went
                ui::EventSystem::text(utf8.substr(i));
                return;
            }
        }
}

} // namespace

void Input::pushPointerMove(Vec2 screen) { state().queue.emplace_back(PointerInput{PointerAction::Move, screen}); }
void Input::pushPointerDown(Vec2 screen) { state().queue.emplace_back(PointerInput{PointerAction::Down, screen}); }
void Input::pushPointerUp(Vec2 screen) { state().queue.emplace_back(PointerInput{PointerAction::Up, screen}); }
void Input::pushKey(Key key, KeyModifiers modifiers) { state().queue.emplace_back(KeyInput{{key, modifiers}}); }
void Input::pushText(std::string utf8) { state().queue.emplace_back(TextInput{std::move(utf8)}); }

bool Input::getKeyDown(Key key) { return state().keyDown[static_cast<std::size_t>(index(key))]; }
Vec2 Input::pointerPosition() { return state().pointer; }
bool Input::pointerHeld() { return state().held; }
bool Input::keyboardInUse() { return state().keyboard; }

// The reference stays valid, but the next processEvents empties the vector behind it; copy the
// points to keep them longer.
const std::vector<Vec2>& Input::pointerPresses() { return state().presses; }

// The reverse of characterOf, with capitals folded onto the same keys; a new character key has to
// be added to both.
std::optional<Key> Input::characterKey(char32_t c) {
    if (c >= '0' && c <= '9')
        return keyAt(index(Key::Digit0) + static_cast<int>(c - '0'));
    if (c >= 'a' && c <= 'z')
        return keyAt(index(Key::A) + static_cast<int>(c - 'a'));
    if (c >= 'A' && c <= 'Z')
        return keyAt(index(Key::A) + static_cast<int>(c - 'A'));
    switch (c) {
    case '+': return Key::Plus;
    case '-': return Key::Minus;
    case '*': return Key::Asterisk;
    case '/': return Key::Slash;
    default: return std::nullopt;
    }
}

bool Input::isCharacterKey(Key key) { return characterOf(key) != 0; }

// The default serves character keys only, so a new key that types nothing needs its own case here.
std::string Input::keyName(Key key) {
    switch (key) {
    case Key::Escape: return "escape";
    case Key::Backspace: return "backspace";
    case Key::Delete: return "delete";
    case Key::Return: return "return";
    case Key::Left: return "left";
    case Key::Right: return "right";
    case Key::Home: return "home";
    case Key::End: return "end";
    case Key::F11: return "f11";
    case Key::Up: return "up";
    case Key::Down: return "down";
    case Key::Tab: return "tab";
    case Key::BackTab: return "shift+tab";
    case Key::Plus: return "plus";
    case Key::Minus: return "minus";
    case Key::Asterisk: return "asterisk";
    case Key::Slash: return "slash";
    default: return std::string(1, characterOf(key));
    }
}

std::optional<KeyPress> Input::parseKey(std::string_view name) {
    KeyPress press;
    // Takes the prefixes in either order, each once. A repeated "alt+" stays in the name, matches
    // no key and gives nullopt. "shift+tab" is no prefix but the whole name of BackTab.
    for (;;) {
        if (name.starts_with("alt+") && !press.modifiers.alt) {
            press.modifiers.alt = true;
            name.remove_prefix(4);
        } else if (name.starts_with("ctrl+") && !press.modifiers.ctrl) {
            press.modifiers.ctrl = true;
            name.remove_prefix(5);
        } else {
            break;
        }
    }
    // Searches the output of keyName, so the names read and the names written cannot drift apart.
    for (int i = 0; i < kKeyCount; ++i)
        if (keyName(keyAt(i)) == name) {
            press.key = keyAt(i);
            return press;
        }
    return std::nullopt;
}

void Input::processEvents() {
    State& s = state();
    // Reset before the early return, or a key press would still be reported in later frames
    // without input.
    s.keyDown.fill(false);
    s.presses.clear();
    if (s.queue.empty())
        return;
    std::vector<Event> batch;
    // Swapped out so that events pushed by a callback during the loop wait for the next call and
    // do not disturb the iteration.
    batch.swap(s.queue);
    ui::EventSystem::refreshLayout();
    for (const Event& e : batch) {
        if (const auto* p = std::get_if<PointerInput>(&e)) {
            // State is updated before each pointer dispatch, so a callback that queries Input sees
            // the event being handled.
            s.pointer = p->screen;
            switch (p->action) {
            case PointerAction::Move: ui::EventSystem::pointerMove(p->screen); break;
            case PointerAction::Down:
                s.held = true;
                s.keyboard = false;
                s.presses.push_back(p->screen);
                ui::EventSystem::pointerDown(p->screen);
                break;
            case PointerAction::Up:
                s.held = false;
                ui::EventSystem::pointerUp(p->screen);
                break;
            }
        } else if (const auto* k = std::get_if<KeyInput>(&e)) {
            handleKey(s, k->press);
        } else if (const auto* t = std::get_if<TextInput>(&e)) {
            handleText(s, t->utf8);
        }
    }
}

// Assigns in place, so references to the State stay valid. A batch already taken by processEvents
// is not dropped.
void Input::clear() { state() = State{}; }

} // namespace engine
