/*
 * Sizes, shades and colours the frame of one dialog. Each new size, whether from waking, a changed
 * canvas reference or a turned device, goes through fitBackground, which records the reference it
 * measured against; update compares that record with the current one to know when to fit again.
 * Colouring happens once, at the end of waking, over whatever labels and buttons show at that
 * moment.
 */
#include "applib/DialogDefault.h"

#include "applib/ColorUtil.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <vector>

namespace applib {
namespace {

// The components of o and below that show when o does: on objects active themselves, as
// is each object between them and o. Read while o is being shown, when the engine has not
// yet marked its children active in the hierarchy.
template <typename T>
void collectShown(const engine::GameObject* o, std::vector<T*>& out) {
    // The object's own components go in before those of its children, depth first, so the front of
    // the result is the first match in hierarchy order; applyColours relies on that to pick a
    // button's label. The starting object's own active flag is not tested.
    for (T* t : o->getComponents<T>())
        out.push_back(t);
    for (engine::GameObject* child : o->children())
        if (child->activeSelf())
            collectShown(child, out);
}

template <typename T>
std::vector<T*> shownBelow(const engine::GameObject* o) {
    std::vector<T*> out;
    collectShown(o, out);
    return out;
}

} // namespace

void DialogDefault::awake() {
    if (!imageBackground)
        imageBackground = gameObject()->findChild("ImageBackground");
    if (isDefaultColours) {
        if (!dialogsColors) {
            engine::GameObject* parent = gameObject()->parent();
            engine::GameObject* grandparent = parent ? parent->parent() : nullptr;
            dialogsColors = grandparent ? grandparent->getComponent<DialogDefaultColors>() : nullptr;
        }
        // The image has to exist before applyColours tints it and shadeWholeWindow stretches it.
        // It is added even when no colours were found, and then keeps its default colour.
        if (!getComponent<engine::ui::Image>())
            gameObject()->addComponent<engine::ui::Image>();
    }
    SetScale();
    if (isDefaultColours)
        applyColours();
    shadeWholeWindow();
}

void DialogDefault::shadeWholeWindow() {
    // An image with a sprite is taken as artwork and keeps its own extent.
    for (engine::ui::Image* shade : gameObject()->getComponents<engine::ui::Image>())
        if (!shade->sprite)
            shade->coverScreen = true;
}

void DialogDefault::update() {
    shadeWholeWindow(); // an image added after the frame woke is the shade too
    if (engine::ui::Canvas::reference() != m_fittedReference)
        SetScale();
    if (!isAutoScale)
        return;
    // While device and screen disagree, this fits again every frame. A device orientation that is
    // neither landscape nor portrait causes no fit.
    if (isInputLandscape() && !isLandscape())
        setScaleBackgroundLandscape();
    else if (isInputPortrait() && !isPortrait())
        setScaleBackgroundPortrait();
}

void DialogDefault::SetScale() {
    if (isLandscape())
        setScaleBackgroundLandscape();
    else
        setScaleBackgroundPortrait();
}

bool DialogDefault::isLandscape() {
    const engine::ScreenOrientation o = engine::Screen::orientation();
    return o == engine::ScreenOrientation::LandscapeLeft || o == engine::ScreenOrientation::LandscapeRight;
}

bool DialogDefault::isPortrait() {
    const engine::ScreenOrientation o = engine::Screen::orientation();
    return o == engine::ScreenOrientation::Portrait || o == engine::ScreenOrientation::PortraitUpsideDown;
}

bool DialogDefault::isInputLandscape() {
    const engine::DeviceOrientation o = engine::Screen::deviceOrientation();
    return o == engine::DeviceOrientation::LandscapeLeft || o == engine::DeviceOrientation::LandscapeRight;
}

bool DialogDefault::isInputPortrait() {
    const engine::DeviceOrientation o = engine::Screen::deviceOrientation();
    return o == engine::DeviceOrientation::Portrait || o == engine::DeviceOrientation::PortraitUpsideDown;
}

void DialogDefault::setScaleBackgroundLandscape() { fitBackground(); }

void DialogDefault::setScaleBackgroundPortrait() { fitBackground(); }

void DialogDefault::fitBackground() {
    // Recorded before the panel is looked for, so a dialog without one does not search again every
    // frame.
    m_fittedReference = engine::ui::Canvas::reference();
    if (!imageBackground) // built after the frame woke
        imageBackground = gameObject()->findChild("ImageBackground");
    engine::GameObject* background = imageBackground.get();
    if (!background)
        return;
    const engine::Vec2 room = engine::ui::Canvas::size() - engine::Vec2{2 * kMargin, 2 * kMargin};
    const engine::Vec2 size = background->rectSize();
    float scale = 1;
    // On a 1080 x 1920 canvas the room is 1000 x 1840, so a 1250 x 920 panel gets min(0.8, 2) =
    // 0.8. The lower bound keeps a canvas narrower than both margins from giving a negative,
    // mirrored scale; an empty panel stays at 1, which avoids dividing by zero.
    if (size.x > 0 && size.y > 0)
        scale = std::clamp(std::min(room.x / size.x, room.y / size.y), 0.0f, 1.0f);
    background->localScale = {scale, scale, scale};
}

void DialogDefault::applyColours() {
    const DialogDefaultColors* colors = dialogsColors.get();
    if (!colors)
        return;
    // This pass also paints the labels inside buttons, so it must run before the button pass. Of
    // two labels under one button, the first ends in colorButtonsText and the second stays in
    // colorTexts.
    for (engine::ui::Text* t : shownBelow<engine::ui::Text>(gameObject()))
        t->color = colors->colorTexts;
    for (engine::ui::Button* b : shownBelow<engine::ui::Button>(gameObject())) {
        ColorUtil::setColorToButton(colors->colorButtons, b);
        const std::vector<engine::ui::Text*> labels = shownBelow<engine::ui::Text>(b->gameObject());
        if (!labels.empty())
            labels.front()->color = colors->colorButtonsText;
    }
    if (engine::GameObject* background = imageBackground.get())
        if (auto* image = background->getComponent<engine::ui::Image>())
            image->color = colors->colorBackground;
    if (auto* own = getComponent<engine::ui::Image>())
        own->color = colors->colorBackgroundTransparent;
}

} // namespace applib
