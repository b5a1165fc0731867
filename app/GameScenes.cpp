/*
 * Forwards scene registration to screens and picks the start scene from what is registered so far.
 */
#include "app/GameScenes.h"

#include "app/DemoScene.h"
#include "engine/SceneManager.h"

#include "screens/Scenes.h"

namespace app {

void registerGameScenes() { screens::registerScenes(); }

std::string firstScene() { return engine::SceneManager::hasScene(kMainScene) ? kMainScene : kDemoScene; }

} // namespace app
