#include "screens/CanvasGameLevel.h"

#include "applib/CameraFitting.h"
#include "applib/Util.h"
#include "screens/DailyGame.h"
#include "screens/GamePref.h"
#include "screens/GetSavedLeaderboard.h"
#include "services/PlayGames.h"
#include "services/PlayGamesLoadScores.h"

#include <string>

namespace screens {

void CanvasGameLevel::start() {
    if (DailyGame::current) {
        buttonClickStartGame(); // a daily has no level to show
        return;
    }
    applib::Util::screenOn();
    if (textLevel)
        textLevel->setText(std::to_string(GamePref::getLevelNumbers()));
    if (imageButton)
        imageButton->sprite = modePicture(GamePref::getGameMode());
    if (imageNumber)
        imageNumber->color = GamePref::getGameColor();
    // The level restore: the mode board's entry, when it comes, may raise the level. It
    // belongs to the mode it was asked for, which the player may have left by then.
    const int mode = GamePref::getGameMode();
    services::PlayGamesLoadScores::loadScoreGoogle(
        services::PlayGames::getLeaderBoardId(),
        [mode](const OptionalScore& entry) { GetSavedLeaderboard::saveLevelNumbers(mode, entry); });
}

void CanvasGameLevel::onDisable() {
    // Leaving the scene from here (back, or the menu) plays nothing: the screen may sleep
    // again. Start hides this screen after enabling the game screen, which keeps it lit.
    if (!CGN || !CGN->isActiveAndEnabled())
        applib::Util::screenOff();
}

void CanvasGameLevel::buttonClickStartGame() {
    if (CGN)
        CGN->setEnabled(true);
    if (canvasGame)
        canvasGame->setActive(true);
    gameObject()->setActive(false);
    applib::AspectUtility::setColorbackground(GamePref::getGameColor());
}

std::shared_ptr<const engine::Sprite> CanvasGameLevel::modePicture(int mode) const {
    switch (mode) {
    case GamePref::NUMBERS_NIVELLS_INSANE: return ImageInsane;
    case GamePref::NUMBERS_NIVELLS_HARD: return ImageHard;
    case GamePref::NUMBERS_NIVELLS_MEDIUM: return imageMedium;
    default: return imageEasy;
    }
}

} // namespace screens
