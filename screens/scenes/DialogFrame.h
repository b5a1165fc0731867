#pragma once

#include "engine/Math.h"

namespace engine {
class GameObject;
}
namespace applib {
class DialogDefault;
class DialogDefaultColors;
} // namespace applib

// The one look every dialog of the game wears: a dark shade over the screen, a white
// panel, dark labels, and light blue buttons with dark labels. The buttons are light
// because the language dialog paints its own buttons white and light blue on every
// showing, and the button labels have to read on those too.
namespace screens::ui {

namespace dialogPalette {
inline const engine::Color shade{0, 0, 0, 0.6f};
inline const engine::Color panel = engine::Color::white();
inline const engine::Color text = engine::Color::rgba8(38, 50, 56);
inline const engine::Color button = engine::Color::rgba8(144, 202, 249);
inline const engine::Color buttonText = text;
} // namespace dialogPalette

// The colours of a family of dialogs, on the object two levels above each of them.
applib::DialogDefaultColors* addDialogColors(engine::GameObject* family);
// The frame on a dialog object: the object whose own image shades the screen and whose
// child "ImageBackground" is the panel. Add it before the dialog's own components, so
// that what they colour when they are shown lies over the frame's colours. A dialog with
// no object two levels up (its parent a root) is handed its colours.
applib::DialogDefault* addDialogFrame(engine::GameObject* dialog, applib::DialogDefaultColors* colors = nullptr);
// Dresses the stand-ins' own dialogs (the game services' boards) in the same frame, from
// now on.
void frameStandInDialogs();

} // namespace screens::ui
