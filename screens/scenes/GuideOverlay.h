#pragma once

namespace engine {
class GameObject;
}
namespace screens {
class CanvasGameNumbers;
}

namespace screens::scenes {

// The guided first puzzle's layer, "CanvasGuide" with "Pointer" and "Bubble/TextCaption",
// above the game screen and under toasts, catching no pointer; built only while the guide
// has not been done (screens::FirstPuzzleGuide).
void buildGuideOverlay(CanvasGameNumbers* game, engine::GameObject* gameScreen);

} // namespace screens::scenes
