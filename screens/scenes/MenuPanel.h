#pragma once

#include "engine/Math.h"

namespace engine {
class GameObject;
}

namespace screens::scenes {

// The menu's drop-down menu and its about box.
//
// "Canvas/ButtonMenu", at the canvas's top left, lowers the panel
// "CanvasMenu/PanelDropdown" (applib::ButtonDropdown, sliding) from above the top edge. While
// it is down, "CanvasMenu/PanelOutside" shades the rest of the screen: a press there, or the
// back key, raises it again. Its buttons, in "PanelDropdown/VerticalLayout": share, rate,
// support mail, the maker's apps, about, language.
//
// The about box "CanvasAbout/DialogAbout", hidden under its "Body" until the panel's about
// button shows it: the app's icon, name, version and maker, and OK. Five quick presses on
// the version turn the debug log over (App::switchDebugLog), with a toast that says which
// way.
void buildMenuPanel(engine::GameObject* canvas);

// A slide-in of o to its place from distance away, after delay seconds, when the scene
// starts; the slide ends itself once o is in place.
void slideIn(engine::GameObject* o, engine::Vec3 distance, float delay);

} // namespace screens::scenes
