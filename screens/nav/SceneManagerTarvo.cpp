/*
 * Passes scene changes on to the engine; goToScene() saves the mode before loading, so code in the
 * opened scene already reads the new one.
 */
#include "screens/nav/SceneManagerTarvo.h"

#include "engine/SceneManager.h"
#include "screens/GamePref.h"

namespace screens {

void SceneManagerTarvo::openSceneStatic(const std::string& scene) { engine::SceneManager::loadScene(scene); }

void SceneManagerTarvo::goToScene(int game) {
    GamePref::saveGameMode(game);
    openSceneStatic(numbersScene);
}

std::string SceneManagerTarvo::loadedLevelName() { return engine::SceneManager::activeScene().name(); }

} // namespace screens
