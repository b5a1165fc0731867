#pragma once

namespace app {

inline constexpr const char* kDemoScene = "DemoScene";
inline constexpr const char* kDemoToast = "DemoToast";

// A small scene that shows what the engine draws until the game's own scenes exist: labels
// in the game's ten languages, a wrapped paragraph, a button with its colour states and a
// disabled one, an input field that echoes its value, a grid, and a timed template (a toast
// that removes itself after 1.5 s). Escape, the back key, is reported in the status line.
void registerDemoScene();

} // namespace app
