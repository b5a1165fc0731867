#pragma once

#include <string>

namespace app {

inline constexpr const char* kMainScene = "MainScene";

// Registers the game's scenes and templates. The screens layer fills this in: once a
// `screens` target is part of the build, its screens::registerScenes() (screens/Scenes.h)
// runs here and registers its builders by name, "MainScene" among them.
void registerGameScenes();

// The scene opened without --scene: "MainScene" once it is registered, else the demo.
[[nodiscard]] std::string firstScene();

} // namespace app
