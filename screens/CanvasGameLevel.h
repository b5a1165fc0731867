#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/CanvasGameNumbers.h"

#include <memory>

namespace screens {

// The level screen: the level about to be played, in the mode's colour and picture, with
// the start button that hands over to the game screen on the same scene. Filled once, at
// its first showing; hidden for good once start is pressed.
class CanvasGameLevel final : public engine::Component {
public:
    engine::Ref<CanvasGameNumbers> CGN; // disabled until start
    engine::Ref<engine::GameObject> canvasGame;
    engine::Ref<engine::ui::Text> textLevel; // its object is "TextNumLevel"
    engine::Ref<engine::ui::Image> imageNumber;
    engine::Ref<engine::ui::Image> imageButton;
    std::shared_ptr<const engine::Sprite> imageEasy;
    std::shared_ptr<const engine::Sprite> imageMedium;
    std::shared_ptr<const engine::Sprite> ImageHard;
    std::shared_ptr<const engine::Sprite> ImageInsane;

    void start() override;
    void onDisable() override; // releases the keep-lit request unless the game screen took it over
    void buttonClickStartGame();

    // The mode's picture: 4 insane, 3 hard, 2 medium, any other value easy.
    [[nodiscard]] std::shared_ptr<const engine::Sprite> modePicture(int mode) const;
};

} // namespace screens
