#include "screens/Scenes.h"

#include "applib/CanvasToast.h"
#include "screens/scenes/SceneBuilders.h"

namespace screens {

void registerScenes() {
    applib::CanvasToast::registerTemplate();
    scenes::registerMainScene();
}

} // namespace screens
