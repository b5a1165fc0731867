#pragma once

namespace engine {
class GameObject;
}

namespace screens::scenes {

// The how-to-play card of the menu, "CanvasHowToPlay/DialogHowToPlay/Body", hidden until
// it is shown: six numbers and a target, a line of two numbers and a sign whose result is a
// new number, the countdown that lowers the points but never ends the puzzle, hints for
// coins, each drawn with the game's own pictures above its sentence. OK, a tap on the
// shade or the back key closes it.
void buildHowToPlay();
void showHowToPlay();

// At the first start only (screens::Onboarding): a button over the menu's subtitle that
// offers the card, "Canvas/ButtonHowToPlayOffer", gone once it is used.
void buildHowToPlayOffer(engine::GameObject* canvas);

} // namespace screens::scenes
