#pragma once

#include "applib/DialogDefaultColors.h"
#include "engine/Component.h"
#include "engine/Ref.h"

namespace applib {

// The frame of one dialog, on the dialog object: the object whose own image shades the
// screen behind the dialog and whose child "ImageBackground" is the dialog's panel.
//
// When the object is created (awake) it scales the panel, then, with isDefaultColours,
// colours the dialog from the DialogDefaultColors on its parent's parent, in this order:
// every active label on the object and below, every active button (and the first label
// under it), the panel's image, the object's own image (added when it has none). Labels
// and buttons shown later keep the colours they were built with.
//
// The scale fits the panel into the visible canvas with kMargin to spare, and is never
// above 1. A canvas kept at the 9:16 reference in any window (ui::fitMainCamera) shows
// the portrait layout in landscape too, so halving a dialog there, as a canvas that widens
// with the screen would allow, only makes its texts unreadable; both orientations fit.
// With isAutoScale the fit is taken again in any frame in which the device is held in an
// orientation the screen does not show; it is taken again too whenever the canvas has
// turned between portrait and landscape (a panel built after the
// frame woke is found then). The shade (the object's own images) covers the
// whole window, the bars beside the canvas too.
//
// dialogsColors and imageBackground may be set before the component wakes (a dialog that
// is a root of its own has nothing two levels up); set, they are kept.
class DialogDefault final : public engine::Component {
public:
    static constexpr float kMargin = 40; // canvas units

    bool isDefaultColours = true;
    bool isAutoScale = false;
    engine::Ref<DialogDefaultColors> dialogsColors;
    engine::Ref<engine::GameObject> imageBackground;

    void awake() override;
    void update() override;

private:
    engine::Vec2 m_fittedReference; // the canvas reference of the last fit

    void SetScale();
    void shadeWholeWindow();
    [[nodiscard]] static bool isLandscape();
    [[nodiscard]] static bool isPortrait();
    [[nodiscard]] static bool isInputLandscape();
    [[nodiscard]] static bool isInputPortrait();
    void setScaleBackgroundLandscape();
    void setScaleBackgroundPortrait();
    void fitBackground();
    void applyColours();
};

} // namespace applib
