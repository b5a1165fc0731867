#include "screens/scenes/GuideOverlay.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "screens/CanvasGameNumbers.h"
#include "screens/FirstPuzzleGuide.h"
#include "screens/Onboarding.h"
#include "screens/scenes/UiKit.h"

namespace screens::scenes {

namespace {
// Above the game screen (0); under toasts (1000), which may say why a press was refused
// while the guide is up.
constexpr int kSortingOrder = 200;
} // namespace

void buildGuideOverlay(CanvasGameNumbers* game, engine::GameObject* gameScreen) {
    if (Onboarding::isGuideDone())
        return;
    engine::GameObject* root = engine::GameObject::create("CanvasGuide");
    root->addComponent<engine::ui::Canvas>()->sortingOrder = kSortingOrder;

    engine::GameObject* pointer = ui::place("Pointer", root, {0.5f, 0.5f}, 0, 0, 150, 150);
    ui::addPicture(pointer, "guidePointer"); // a picture catches no pointer
    engine::GameObject* pointerLeft = ui::place("PointerLeft", root, {0.5f, 0.5f}, 0, 0, 130, 130);
    ui::addPicture(pointerLeft, "guidePointerLeft");
    // Two lines of the caption at most, the longest translations included.
    // Low enough to fit between the new number's row and the toasts under it.
    engine::GameObject* bubble = ui::place("Bubble", root, {0.5f, 0.5f}, 0, 0, 960, 128);
    ui::addPanel(bubble, ui::palette::ink, 50)->raycastTarget = false;
    engine::GameObject* label = ui::place("TextCaption", bubble, {0.5f, 0.5f}, 0, 0, 900, 124);
    engine::ui::Text* caption = ui::addText(label, "", 46, engine::Color::white(), true);

    auto* guide = root->addComponent<FirstPuzzleGuide>();
    guide->game = game;
    guide->screen = gameScreen;
    guide->pointer = pointer;
    guide->pointerLeft = pointerLeft;
    guide->bubble = bubble;
    guide->caption = caption;
    pointer->setActive(false);
    pointerLeft->setActive(false);
    bubble->setActive(false);
}

} // namespace screens::scenes
