#include "screens/scenes/DialogFrame.h"

#include "applib/DialogDefault.h"
#include "applib/DialogDefaultColors.h"
#include "engine/GameObject.h"
#include "platform/Overlay.h"

namespace screens::ui {

applib::DialogDefaultColors* addDialogColors(engine::GameObject* family) {
    return family->addComponent<applib::DialogDefaultColors>([](applib::DialogDefaultColors& c) {
        c.colorBackgroundTransparent = dialogPalette::shade;
        c.colorBackground = dialogPalette::panel;
        c.colorTexts = dialogPalette::text;
        c.colorButtons = dialogPalette::button;
        c.colorButtonsText = dialogPalette::buttonText;
    });
}

applib::DialogDefault* addDialogFrame(engine::GameObject* dialog, applib::DialogDefaultColors* colors) {
    return dialog->addComponent<applib::DialogDefault>(
        [colors](applib::DialogDefault& frame) { frame.dialogsColors = colors; });
}

void frameStandInDialogs() {
    // Such a dialog is a root of its own, with nothing two levels up: it carries its
    // colours itself and is handed them, and its panel, before the frame wakes.
    platform::overlay::setDialogFrame([](engine::GameObject* dialog, engine::GameObject* panel) {
        applib::DialogDefaultColors* colors = addDialogColors(dialog);
        dialog->addComponent<applib::DialogDefault>([&](applib::DialogDefault& frame) {
            frame.dialogsColors = colors;
            frame.imageBackground = panel;
        });
    });
}

} // namespace screens::ui
