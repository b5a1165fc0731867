#pragma once

#include "engine/Input.h"
#include "engine/Math.h"

#include <string>
#include <vector>

namespace engine {
class Component;
class GameObject;
} // namespace engine

namespace engine::ui {

// A component that takes typed text while it has the focus (the input field).
class TextReceiver {
public:
    virtual ~TextReceiver() = default;
    virtual void onTextInput(const std::string& utf8) = 0;
    virtual void onKeyInput(Key key) = 0;
    virtual void onFocusLost() = 0;
};

// Hit testing and pointer dispatch for the loaded scene's canvases. The hit is the topmost
// active raycast-target graphic under the point (last drawn wins), inside the main
// camera's viewport. The pointer's target is the first object, from the hit up through its
// parents, with a component that takes pointers (handlesPointer, active and enabled);
// every such component on it gets the event, in the order they were added. Exit and up go
// to the components that got the enter and the down, even if disabled since; a click goes
// to those of them still taking pointers when the release is over the object that was
// pressed. A handler that throws is logged and the others still get the event.
class EventSystem final {
public:
    // Active objects under canvas roots in draw order: canvases by sortingOrder, then
    // depth first.
    [[nodiscard]] static std::vector<GameObject*> drawOrder();
    [[nodiscard]] static GameObject* raycast(Vec2 screen);
    // The object that takes the pointer for a hit (null: none), and its handlers.
    [[nodiscard]] static GameObject* pointerTarget(GameObject* hit);
    [[nodiscard]] static std::vector<Component*> pointerHandlers(GameObject* target);
    // Screen point (pixels) of the centre of an object's rect.
    [[nodiscard]] static Vec2 screenPosition(const GameObject* object);
    // Fits canvases to the screen and runs the layout groups: before hit testing and drawing.
    static void refreshLayout();

    static void pointerMove(Vec2 screen);
    static void pointerDown(Vec2 screen);
    static void pointerUp(Vec2 screen);
    static void text(const std::string& utf8);
    static void key(Key key);

    [[nodiscard]] static GameObject* selected();
    static void setSelected(GameObject* object);
    [[nodiscard]] static Component* focused();
    static void setFocus(Component* receiver); // must also be a TextReceiver, or null
    static void reset();
};

} // namespace engine::ui
