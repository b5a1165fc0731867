#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>

namespace engine {
class GameObject;
}
namespace engine::ui {
class Image;
}

// The building blocks of the stand-ins' own screens. Such a screen is a root canvas of
// its own in the loaded scene, sorted above the game's canvases, whose full-screen shade
// catches every pointer so nothing under it can be pressed. It ends with the scene.
// Sizes are canvas units of the 1080 x 1920 reference, so text of 40 or more stays
// readable on a phone.
namespace platform::overlay {

// Where a box sits in its parent: the anchor point of the parent's rect (0..1), the box's
// own pivot, the offset of the pivot from the anchor, and the size.
struct Place {
    engine::Vec2 anchor{0.5f, 0.5f};
    engine::Vec2 pivot{0.5f, 0.5f};
    engine::Vec2 position{};
    engine::Vec2 size{100, 100};
};

// A box hanging from the parent's top edge, centred across, its top y below that edge.
[[nodiscard]] inline Place fromTop(float y, float width, float height, float x = 0) {
    return {{0.5f, 1}, {0.5f, 1}, {x, -y}, {width, height}};
}
// A box standing on the parent's bottom edge, its bottom y above that edge.
[[nodiscard]] inline Place fromBottom(float y, float width, float height, float x = 0) {
    return {{0.5f, 0}, {0.5f, 0}, {x, y}, {width, height}};
}
// A box at the parent's left edge, vertically centred, x in from that edge.
[[nodiscard]] inline Place fromLeft(float x, float width, float height) {
    return {{0, 0.5f}, {0, 0.5f}, {x, 0}, {width, height}};
}
[[nodiscard]] inline Place fromRight(float x, float width, float height) {
    return {{1, 0.5f}, {1, 0.5f}, {-x, 0}, {width, height}};
}

// The root canvas with its shade; the shade has the given colour (alpha for see-through).
engine::GameObject* createRoot(const std::string& name, int sortingOrder, engine::Color shade);
engine::GameObject* box(engine::GameObject* parent, const std::string& name, const Place& place);
engine::ui::Image* panel(engine::GameObject* parent, const std::string& name, const Place& place, engine::Color color,
                         float cornerRadius = 0);
engine::ui::Text* label(engine::GameObject* parent, const std::string& name, const Place& place,
                        const std::string& text, float fontSize, engine::Color color,
                        engine::ui::HAlign align = engine::ui::HAlign::Center, bool bold = false);
// A rounded button with a centred label named "Text". The colour is the button's tint of
// its white face, so a colour set given to the button later replaces it whole.
engine::ui::Button* button(engine::GameObject* parent, const std::string& name, const Place& place,
                           const std::string& text, engine::Color color, engine::Color textColor);

// A stand-in's screen that is a dialog: a root canvas whose own image is the shade (it
// catches every pointer), with the panel on it. The game may dress such dialogs in the
// frame its own dialogs wear: the frame gets the root and the panel once the screen is
// built, inside the build, so what it adds wakes with the screen. No frame set (the
// default): a screen keeps the look it was built with.
using DialogFrame = std::function<void(engine::GameObject* dialog, engine::GameObject* panel)>;
void setDialogFrame(DialogFrame frame);
engine::GameObject* createDialogRoot(const std::string& name, int sortingOrder, engine::Color shade);
void frameDialog(engine::GameObject* dialog, engine::GameObject* panel);

// Marks a layer that the back key closes before the screen under it takes the key: such a
// screen, or a dialog of the game's. Toasts are no such layer. A screen's back action asks
// closeTopmost() first, and goes back only when no layer was up.
class ClosesOnBack final : public engine::Component {
public:
    std::function<void()> close; // empty: the layer's object is hidden

    // Closes the layer drawn on top of every other that is up (active and not being
    // destroyed): the one under the canvas of the highest sorting order, and of one canvas
    // the last in the scene. False when no layer is up.
    static bool closeTopmost();
};

} // namespace platform::overlay
