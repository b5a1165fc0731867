#pragma once

#include <string>

namespace app {

inline constexpr const char* kMainScene = "MainScene";

// Registers the game's scenes and templates by name (screens::registerScenes), "MainScene"
// among them.
void registerGameScenes();

// The scene opened without --scene: "MainScene" once it is registered (tests that register
// only the demo get the demo).
[[nodiscard]] std::string firstScene();

} // namespace app
