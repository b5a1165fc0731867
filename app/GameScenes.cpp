#include "app/GameScenes.h"

#include "app/DemoScene.h"
#include "engine/SceneManager.h"

#if TARGETSIX_HAS_SCREENS
#include "screens/Scenes.h"
#endif

namespace app {

void registerGameScenes() {
#if TARGETSIX_HAS_SCREENS
    screens::registerScenes();
#endif
}

std::string firstScene() {
    return engine::SceneManager::hasScene(kMainScene) ? kMainScene : kDemoScene;
}

} // namespace app
