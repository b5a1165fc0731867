/*
 * Assembles the parts that menu-reached screens share and returns the canvas, landscape layout and
 * back key for the scene to fill in.
 */
#include "screens/scenes/SceneBuilders.h"

#include "applib/UnsavedProgressNotice.h"
#include "screens/nav/InputTriggers.h"
#include "screens/nav/SceneManagerTarvo.h"
#include "screens/scenes/LandscapeLayout.h"
#include "screens/scenes/UiKit.h"

namespace screens::scenes {

NavigableScreen navigableScreen(engine::Color background) {
    NavigableScreen s;
    s.canvas = ui::screenRoot("Canvas", background);
    // Fits the camera that ui::screenRoot has just made, so it must stay after that call.
    ui::fitMainCamera(ui::palette::bars, true);
    s.wide = s.canvas->addComponent<ui::LandscapeLayout>();
    s.canvas->addComponent<SceneManagerTarvo>();
    s.canvas->addComponent<applib::UnsavedProgressNotice>();
    s.back = s.canvas->addComponent<BackButton>(); // to the menu, by key or button
    return s;
}

} // namespace screens::scenes
