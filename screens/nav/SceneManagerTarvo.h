#pragma once

#include "engine/Component.h"

#include <string>

namespace screens {

// Opens the game's scenes by name; the mode buttons open the game scene in their mode.
class SceneManagerTarvo final : public engine::Component {
public:
    static inline std::string numbersScene = "NumbersGameScene";
    static inline std::string mainScene = "MainScene";
    static inline std::string finishScene = "FinishNumbersGameScene";
    static inline std::string dailyScene = "DailyScene";
    static inline std::string statsScene = "StatsScene";

    static void openSceneStatic(const std::string& scene);
    void openScene(const std::string& scene) { openSceneStatic(scene); }

    // Stores the mode (1 to 4), then opens the game scene.
    static void goToScene(int game);
    void openScene(int game) { goToScene(game); }

    [[nodiscard]] static std::string loadedLevelName();
};

} // namespace screens
