#pragma once

namespace engine {
class GameObject;
}
namespace services {
class PlayGames;
}

namespace screens::scenes {

// The menu's game-services corner, in the lower part of the canvas: the sign-in button
// ("ButtonSignIn") while signed out, else the panel ("PanelSignIn") with the buttons of
// the boards and the achievements. A PlayGames on the panel's holder wires them and signs
// in automatically. The widgets first show the state as it stands when the menu opens;
// the sign-in answers set them from then on.
services::PlayGames* buildSignIn(engine::GameObject* canvas);

} // namespace screens::scenes
