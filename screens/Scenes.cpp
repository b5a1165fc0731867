#include "screens/Scenes.h"

#include "screens/scenes/SceneBuilders.h"

namespace screens {

void registerScenes() {
    scenes::registerMainScene();
}

} // namespace screens
