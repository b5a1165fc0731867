/*
 * Drives the real main menu through sign-in and checks which corner state shows: the sign-in
 * button or the panel with boards and achievements. openMenu loads the scene and runs one frame,
 * while settle lets the answer to a sign-in arrive, so checks placed between the two see the state
 * before the answer. Further tests cover the language of the services screens, the corner's place
 * in the layout, and the game mode that the screens store and the services read.
 */
#include "screens/scenes/SignInPanel.h"

#include "ServicesFixture.h"
#include "screens/GamePref.h"
#include "screens/Scenes.h"
#include "screens/scenes/SceneBuilders.h"

namespace {

using engine::GameObject;
using screens::GamePref;
using services::GPSID;
using services::PlayGames;

// The real menu, headless, on a fresh data folder.
class MenuSignInTest : public ServicesFixture {
protected:
    void openMenu() {
        screens::scenes::registerMainScene();
        ASSERT_TRUE(engine::SceneManager::loadSceneNow("MainScene"));
        loop->frame();
    }
    [[nodiscard]] static GameObject* object(const std::string& path) {
        return scene().findPath("Canvas/SignIn/" + path);
    }
    // Takes the parents into account, so a button inside the hidden panel is not shown. The path
    // must exist, because the lookup result is used unchecked.
    [[nodiscard]] static bool shown(const std::string& path) { return object(path)->activeInHierarchy(); }
};

TEST_F(MenuSignInTest, FirstLaunchSignsInAndOpensTheBoardsAndAchievements) {
    openMenu();
    EXPECT_TRUE(shown("ButtonSignIn")) << "signed out until the answer";
    EXPECT_FALSE(shown("PanelSignIn"));
    settle();
    EXPECT_FALSE(shown("ButtonSignIn"));
    EXPECT_TRUE(shown("PanelSignIn"));
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(engine::Prefs::getInt(PlayGames::kAutomaticKey, -1), 0);

    tap(object("PanelSignIn/ButtonLeaderBoard"));
    EXPECT_EQ(openScreenTitle(), "Leaderboards");
    tap(scene().findPath("GameServicesScreen/Panel/ButtonClose"));
    loop->frame();
    EXPECT_EQ(openScreenTitle(), "");
    tap(object("PanelSignIn/ButtonArchievements"));
    EXPECT_EQ(openScreenTitle(), "Achievements");
}

// The game installs its translation table as the stand-ins' lookup when it registers its
// scenes: their screens then follow the game's language.
TEST_F(MenuSignInTest, TheServicesScreensSpeakTheGamesLanguage) {
    // The table has to be in place before the translations are forgotten and the language is
    // chosen, so that lookups made from then on can find it.
    writeResource("string", "tag\ten\tes\n"
                            "leaderboards\tLeaderboards\tClasificaciones\n"
                            "board_easy\tEasy mode\tModo fácil\n"
                            "close\tClose\tCerrar\n");
    applib::Idioma::forgetTranslationsForTests();
    applib::Idioma::saveIdioma("es");
    screens::registerScenes();
    ASSERT_TRUE(engine::SceneManager::loadSceneNow("MainScene"));
    settle();
    tap(object("PanelSignIn/ButtonLeaderBoard"));
    EXPECT_EQ(openScreenTitle(), "Clasificaciones");
    tap(scene().findPath("GameServicesScreen/Panel/BoardEasy"));
    EXPECT_EQ(openScreenTitle(), "Modo fácil");
    EXPECT_EQ(scene().findPath("GameServicesScreen/Panel/ButtonClose/Text")->getComponent<engine::ui::Text>()->text,
              "Cerrar");
    // A tag the table lacks keeps its English text.
    EXPECT_EQ(scene().findPath("GameServicesScreen/Panel/Header/Name")->getComponent<engine::ui::Text>()->text,
              "Player");
}

TEST_F(MenuSignInTest, TheMenuOpensInTheStateItFinds) {
    openMenu();
    settle();
    ASSERT_TRUE(GameServices::isAuthenticated());
    // The session outlives the scene. No settle follows this second load, so the panel must come
    // from the state found at start and not from a new answer.
    openMenu();
    EXPECT_TRUE(shown("PanelSignIn")) << "signed in: the panel at once, before any answer";
    EXPECT_FALSE(shown("ButtonSignIn"));
}

TEST_F(MenuSignInTest, RefusedSignInLeavesTheButtonForTheNextTry) {
    GameServices::setRefuseSignIn(true);
    openMenu();
    settle();
    EXPECT_TRUE(shown("ButtonSignIn"));
    EXPECT_FALSE(shown("PanelSignIn"));
    // A refused automatic attempt stores 1 and leaves the next try to the button; the success at
    // the end of the test puts it back to 0.
    EXPECT_EQ(engine::Prefs::getInt(PlayGames::kAutomaticKey, -1), 1);

    tap(object("ButtonSignIn"));
    settle();
    EXPECT_TRUE(shown("ButtonSignIn")) << "refused again";

    GameServices::setRefuseSignIn(false);
    tap(object("ButtonSignIn"));
    settle();
    EXPECT_TRUE(shown("PanelSignIn"));
    EXPECT_EQ(engine::Prefs::getInt(PlayGames::kAutomaticKey, -1), 0);
}

TEST_F(MenuSignInTest, TheCornerSitsBelowTheModeButtons) {
    openMenu();
    // The empty path leaves "Canvas/SignIn/", which stands for the corner object itself. In these
    // rects y is the lower edge and grows upwards, so y + h is the corner's top, which must not
    // pass the bottom of the lowest mode button.
    const engine::Rect corner = object("")->worldRect();
    const engine::Rect lowest = scene().findPath("Canvas/Modes/ButtonInsane")->worldRect();
    const engine::Rect canvas = scene().findPath("Canvas")->worldRect();
    EXPECT_LE(corner.y + corner.h, lowest.y) << "no overlap with the mode buttons";
    EXPECT_GE(corner.y, canvas.y) << "inside the canvas";
    for (const char* path : {"ButtonSignIn", "PanelSignIn/ButtonLeaderBoard", "PanelSignIn/ButtonArchievements"}) {
        const engine::Rect r = object(path)->worldRect();
        EXPECT_GE(r.x, canvas.x) << path;
        EXPECT_LE(r.x + r.w, canvas.x + canvas.w) << path;
    }
}

// The screens keep the game mode and the services read it; both must mean the same key.
TEST_F(MenuSignInTest, TheServicesReadTheModeTheScreensStore) {
    const std::string_view boards[] = {GPSID::leaderboard_easy, GPSID::leaderboard_medium, GPSID::leaderboard_hard,
                                       GPSID::leaderboard_insane};
    for (int mode = 1; mode <= 4; ++mode) {
        GamePref::saveGameMode(mode);
        // Modes count from 1 and the array from 0: mode 1 is compared with the easy board, mode 4
        // with the insane one.
        EXPECT_EQ(PlayGames::getLeaderBoardId(), boards[mode - 1]) << mode;
    }
}

} // namespace
