#pragma once

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/KeyShortcut.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

// Small builders shared by the game's scene layouts. Positions are canvas units
// (1080 x 1920 reference, origin at the parent's anchor point, y up).
namespace screens::ui {

// The palette every screen draws with.
namespace palette {
inline const engine::Color ink = engine::Color::rgba8(38, 50, 56);
inline const engine::Color inkSoft = engine::Color::rgba8(96, 125, 139);
inline const engine::Color paper = engine::Color::rgba8(250, 250, 250);
inline const engine::Color card = engine::Color::rgba8(255, 255, 255);
inline const engine::Color background = engine::Color::rgba8(236, 239, 241);
inline const engine::Color gold = engine::Color::rgba8(255, 193, 7);
// The bars beside or above a canvas kept at its shape: a shade deeper than background.
inline const engine::Color bars = engine::Color::rgba8(207, 216, 220);
} // namespace palette

// An object of the given size whose pivot sits at (x, y) from the anchor.
engine::GameObject* place(const std::string& name, engine::GameObject* parent, engine::Vec2 anchor, float x, float y,
                          float w, float h);
// An object covering its parent.
engine::GameObject* fill(const std::string& name, engine::GameObject* parent);

engine::ui::Text* addText(engine::GameObject* o, std::string text, float size, engine::Color color, bool bold = false);
engine::ui::Image* addPanel(engine::GameObject* o, engine::Color color, float radius = 0);
engine::ui::Image* addPicture(engine::GameObject* o, std::string_view sprite);

// A rounded button in colour c with a label filling it.
engine::ui::Button* textButton(const std::string& name, engine::GameObject* parent, engine::Vec2 anchor, float x,
                               float y, float w, float h, std::string label, engine::Color c, float fontSize = 56);
// A button drawn as a picture, tinted by state.
engine::ui::Button* pictureButton(const std::string& name, engine::GameObject* parent, engine::Vec2 anchor, float x,
                                  float y, float size, std::string_view sprite);

// Lets keys press button as a tap would (engine::ui::KeyShortcut). With a hint, a small
// label "KeyHint" in the button's top-left corner names the key while the keyboard is in
// use; its size keeps it readable (12 px or more) from a 1280 x 720 window up.
engine::ui::KeyShortcut* addKeys(engine::ui::Button* button, std::vector<engine::Key> keys, std::string hint = {});

// Keeps a label's lines inside its rect's width: the font shrinks from its laid-out size
// when the longest line would be wider, estimated from its characters (DejaVu Sans Bold advances
// are at most about 0.7 of the size for digits, signs and letters).
class FitText final : public engine::Component {
public:
    static constexpr float kAdvance = 0.7f;
    void awake() override;
    void update() override;

private:
    float m_baseSize = 0;
};
// Adds FitText to the label's object, with wrapping off.
engine::ui::Text* fitWidth(engine::ui::Text* t);

// A screen root: an object with a Canvas, and a camera object tagged "MainCamera" that
// clears to the background colour.
engine::GameObject* screenRoot(const std::string& canvasName, engine::Color background);
// Keeps the main camera's viewport at the reference canvas's 9:16 on any screen, with bars
// of colour bars filling the rest (applib::AspectUtility); called from a scene's builder.
// With landscape, a screen from about 4:3 wider gets a 16:9 viewport and the landscape
// canvas instead, for a screen with a LandscapeLayout.
void fitMainCamera(engine::Color bars, bool landscape = false);
// The width / height from which a screen with a landscape layout shows it.
inline constexpr float kLandscapeFrom = 1.3f;

} // namespace screens::ui
