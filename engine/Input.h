#pragma once

#include "engine/Math.h"

#include <string>

namespace engine {

class GameObject;

enum class Key { Escape, Backspace, Delete, Return, Left, Right, Home, End };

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
class Input final {
public:
    static void pushPointerMove(Vec2 screen);
    static void pushPointerDown(Vec2 screen);
    static void pushPointerUp(Vec2 screen);
    static void pushKey(Key key);
    static void pushText(std::string utf8);

    // True in the frame whose input phase handled that key.
    [[nodiscard]] static bool getKeyDown(Key key);
    [[nodiscard]] static Vec2 pointerPosition();
    [[nodiscard]] static bool pointerHeld();

    static void processEvents(); // the input phase
    static void clear(); // drops queued events and state (tests)
};

} // namespace engine
