#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace applib {

// The colours of one family of dialogs, set where the scene places it: on the object two
// levels above each dialog of the family (DialogDefault). Colours are 0..1 RGBA.
class DialogDefaultColors final : public engine::Component {
public:
    engine::Color colorBackgroundTransparent{0, 0, 0, 0.6f}; // the shade: the dialog object's own image
    engine::Color colorBackground = engine::Color::white(); // the panel, "ImageBackground"
    engine::Color colorTexts = engine::Color::black(); // every label of the dialog
    engine::Color colorButtons = engine::Color::white(); // every button (ColorUtil::setColorToButton)
    engine::Color colorButtonsText = engine::Color::black(); // the first label under each button
};

} // namespace applib
