/*
 * Small builders from which the scenes assemble their interface, plus the component that shrinks
 * text to its box. Most start from place or fill, which create an object under a parent, and then
 * attach text, images or buttons to it. A screen begins with screenRoot, and fitMainCamera then
 * works on the camera made there.
 */
#include "screens/scenes/UiKit.h"

#include "applib/CameraFitting.h"
#include "engine/Camera.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cassert>

namespace screens::ui {

using engine::Color;
using engine::GameObject;

// The position is an offset from the anchor, a fraction of the parent's rectangle: {0.5, 1} is its
// top centre and {0, 0.5} the middle of its left side.
GameObject* place(const std::string& name, GameObject* parent, engine::Vec2 anchor, float x, float y, float w,
                  float h) {
    GameObject* o = GameObject::create(name, parent);
    o->rect.anchor = anchor;
    o->rect.size = {w, h};
    o->localPosition = {x, y, 0};
    return o;
}

// Stretches with the parent, so no size or position is needed.
GameObject* fill(const std::string& name, GameObject* parent) {
    GameObject* o = GameObject::create(name, parent);
    o->rect.stretch = true;
    return o;
}

// Text leaves raycasts alone, so a label lying over a button does not take the press meant for it.
engine::ui::Text* addText(GameObject* o, std::string text, float size, Color color, bool bold) {
    auto* t = o->addComponent<engine::ui::Text>();
    t->text = std::move(text);
    t->fontSize = size;
    t->color = color;
    t->bold = bold;
    t->raycastTarget = false;
    return t;
}

// Ties keys to a button already built. With an empty hint no plate is made and the shortcut's hint
// is left as it was.
engine::ui::KeyShortcut* addKeys(engine::ui::Button* button, std::vector<engine::Key> keys, std::string hint) {
    auto* shortcut = button->gameObject()->addComponent<engine::ui::KeyShortcut>();
    shortcut->keys = std::move(keys);
    if (!hint.empty()) {
        // 40 canvas units are 15 px at 720 px of height; the dark plate reads on any face.
        GameObject* plate = place("KeyHint", button->gameObject(), {0, 1}, 36, -36, 56, 56);
        addPanel(plate, Color{palette::ink.r, palette::ink.g, palette::ink.b, 0.8f}, 14)->raycastTarget = false;
        GameObject* label = place("Text", plate, {0.5f, 0.5f}, 0, 0, 56, 56);
        addText(label, std::move(hint), 40, Color::white(), true);
        // Starts hidden; the shortcut receives the plate below so that it can be shown later.
        plate->setActive(false);
        shortcut->hint = plate;
    }
    return shortcut;
}

// Unlike addPicture, this leaves raycastTarget at its default, so that the panel can serve as a
// button's face. Decorative callers switch it off.
engine::ui::Image* addPanel(GameObject* o, Color color, float radius) {
    auto* img = o->addComponent<engine::ui::Image>();
    img->color = color;
    img->cornerRadius = radius;
    return img;
}

engine::ui::Image* addPicture(GameObject* o, std::string_view sprite) {
    auto* img = o->addComponent<engine::ui::Image>();
    img->setSprite(sprite);
    img->raycastTarget = false;
    return img;
}

// The face itself is white and the button's shades supply the colour. Corners follow the shorter
// side: a 400 by 100 button gets a radius of 30.
engine::ui::Button* textButton(const std::string& name, GameObject* parent, engine::Vec2 anchor, float x, float y,
                               float w, float h, std::string label, Color c, float fontSize) {
    GameObject* o = place(name, parent, anchor, x, y, w, h);
    addPanel(o, Color::white(), std::min(w, h) * 0.3f);
    auto* b = o->addComponent<engine::ui::Button>();
    b->colors = engine::ui::ColorBlock::shadesOf(c);
    GameObject* text = fill("Text", o);
    addText(text, std::move(label), fontSize, Color::white(), true);
    return b;
}

// Keeps the image as a raycast target, since it is the surface that is pressed; addPicture would
// turn that off.
engine::ui::Button* pictureButton(const std::string& name, GameObject* parent, engine::Vec2 anchor, float x, float y,
                                  float size, std::string_view sprite) {
    GameObject* o = place(name, parent, anchor, x, y, size, size);
    auto* img = o->addComponent<engine::ui::Image>();
    img->setSprite(sprite);
    auto* b = o->addComponent<engine::ui::Button>();
    b->colors = engine::ui::ColorBlock::shadesOf(Color::white());
    return b;
}

// Remembers the starting font size as the upper limit. The Text must already be on the object with
// its size set.
void FitText::awake() {
    if (auto* t = gameObject()->getComponent<engine::ui::Text>())
        m_baseSize = t->fontSize;
}

// Works from the base size each time, not from the last result, so text that gets shorter grows
// back. A fontSize set from outside is overwritten here.
void FitText::update() {
    auto* t = gameObject()->getComponent<engine::ui::Text>();
    if (!t || m_baseSize <= 0)
        return;
    // Code points of the longest line: every byte that does not continue a UTF-8 sequence.
    float chars = 0;
    // Length of the current line, reset at each newline. An accented letter stored in two bytes
    // counts once.
    float line = 0;
    for (char c : t->text) {
        if (c == '\n')
            line = 0;
        else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            chars = std::max(chars, ++line);
    }
    const float width = gameObject()->rectSize().x;
    // The width is estimated from the character count. Text estimated at 600 units in a 300-unit
    // box drops from size 80 to 40. Empty text gives 0, which is not above the width, so the
    // division is not reached.
    t->fontSize = chars * kAdvance * m_baseSize > width ? width / (chars * kAdvance) : m_baseSize;
    t->laidOutSize = m_baseSize;
}

// Wrapping goes off because FitText measures whole lines, broken only at newlines. Call it after
// addText has set the size.
engine::ui::Text* fitWidth(engine::ui::Text* t) {
    t->wrap = false;
    t->gameObject()->addComponent<FitText>();
    return t;
}

GameObject* screenRoot(const std::string& canvasName, Color background) {
    GameObject* cameraObject = GameObject::create("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->addComponent<engine::Camera>()->backgroundColor = background;
    GameObject* canvas = GameObject::create(canvasName);
    canvas->addComponent<engine::ui::Canvas>();
    return canvas;
}

// Must follow screenRoot. The assert reports a wrong order in debug builds; with asserts compiled
// out, the call does nothing.
void fitMainCamera(Color bars, bool landscape) {
    engine::Camera* cam = engine::Camera::main();
    assert(cam && "screenRoot makes the camera first");
    if (!cam)
        return;
    cam->gameObject()->addComponent<applib::AspectUtility>([bars, landscape](applib::AspectUtility& fit) {
        fit._wantedAspectRatio = engine::ui::Canvas::kReference.x / engine::ui::Canvas::kReference.y;
        fit.colorFons = bars;
        // Without the flag the landscape fields keep their defaults and only the portrait ratio is
        // set.
        if (landscape) {
            fit.landscapeFrom = kLandscapeFrom;
            fit.landscapeAspectRatio =
                engine::ui::Canvas::kLandscapeReference.x / engine::ui::Canvas::kLandscapeReference.y;
        }
    });
}

} // namespace screens::ui
