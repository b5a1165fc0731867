/*
 * Runs the sign-in, leaderboard and achievement component against the local game services, with a
 * headless loop standing in for the running app. A test either loads a screen of plain widgets and
 * lets the component start there, or signs in directly and calls the static operations without any
 * screen. Service answers arrive some frames later, so a test acts, settles, and then reads the
 * stored preferences, the widgets' visibility, the log or the services' own store. Checks made
 * before settling pin down what must not happen while an answer is pending. Loading the screen
 * again plays a later start of the app, since preferences and service state outlive the scene.
 */
#include "services/PlayGames.h"

#include "ServicesFixture.h"
#include "applib/CanvasToast.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

#include <climits>
#include <cmath>

namespace {

using engine::GameObject;
using services::GPSID;
using services::PlayGames;

// A screen with the sign-in widgets as a layout would give them: the sign-in button
// showing, the panel hidden, each a pressable solid box.
struct SignInLayout {
    bool signInButton = true; // buttonSignIn carries a Button
    bool leaderBoardButton = true; // the panel has "ButtonLeaderBoard"
    bool archievementsButton = true; // the panel has "ButtonArchievements"
};

// Adds the sign-in screen and its lookups to the services fixture. Tests that need no widgets skip
// openScreen and use the inherited signIn, which leaves the automatic sign-in preferences
// untouched.
class PlayGamesTest : public ServicesFixture {
protected:
    // The Image is added in either case, so with pressable false the object still exists, can be
    // found and can be shown or hidden, but has no Button for the component to pick up.
    GameObject* box(const std::string& name, GameObject* parent, float x, float y, bool pressable) {
        GameObject* o = GameObject::create(name, parent);
        o->rect.size = {400, 150};
        o->localPosition = {x, y, 0};
        o->addComponent<engine::ui::Image>();
        if (pressable)
            o->addComponent<engine::ui::Button>();
        return o;
    }

    // Loads a fresh scene holding a PlayGames, as each start of the app does.
    void openScreen(SignInLayout layout = {}, const std::string& name = "SignInScreen") {
        // The layout is captured by value, so the builder does not depend on openScreen's
        // parameter staying alive.
        load(name, [this, layout](engine::Scene&) {
            GameObject* canvas = GameObject::create("Canvas");
            canvas->addComponent<engine::ui::Canvas>();
            GameObject* signIn = box("ButtonSignIn", canvas, 0, -600, layout.signInButton);
            GameObject* panel = GameObject::create("PanelSignIn", canvas);
            panel->rect.size = {1000, 200};
            panel->localPosition = {0, -300, 0};
            if (layout.leaderBoardButton)
                box(PlayGames::kLeaderBoardButton, panel, -250, 0, true);
            if (layout.archievementsButton)
                box(PlayGames::kArchievementsButton, panel, 250, 0, true);
            panel->setActive(false);
            // The two widget fields are filled after the component is added. That is early enough
            // because it starts on the frame run after the load; running a frame in between would
            // start it without its widgets.
            playGames = canvas->addComponent<PlayGames>();
            playGames->panelIsSignIn = panel;
            playGames->buttonSignIn = signIn;
        });
        loop->frame(); // the component starts
    }
    // Paths are resolved in the current scene at each call, so after a reload the same path gives
    // the new object. The two helpers below dereference the result unchecked and therefore need a
    // screen built by openScreen.
    [[nodiscard]] static GameObject* object(const char* path) { return scene().findPath(path); }
    // Reads the object's own flag, which tells hidden from shown whatever its parents do. The
    // lookup has to find inactive objects too, because the panel starts hidden.
    [[nodiscard]] static bool panelShown() { return object("Canvas/PanelSignIn")->activeSelf(); }
    [[nodiscard]] static bool signInShown() { return object("Canvas/ButtonSignIn")->activeSelf(); }

    // Points at the component of the latest openScreen. It belongs to that scene, so it must not
    // be used once another scene has been loaded.
    PlayGames* playGames = nullptr;
};

TEST_F(PlayGamesTest, FreshInstallSignsInAutomatically) {
    openScreen();
    // pref returns -1 for a missing key, so an expected 0 or 1 also proves that the key was really
    // written.
    EXPECT_EQ(pref(PlayGames::kFirstTimeKey), 1) << "the first start uses up the first automatic sign-in";
    EXPECT_FALSE(engine::Prefs::hasKey(PlayGames::kAutomaticKey)) << "nothing is stored before the answer comes";
    EXPECT_TRUE(signInShown()) << "the layout's visibility holds until the answer";
    EXPECT_FALSE(panelShown());

    settle();
    EXPECT_TRUE(GameServices::isAuthenticated());
    // The stored value reads the opposite way to the key's name: 0 lets the next start sign in on
    // its own, 1 makes it wait for the button.
    EXPECT_EQ(pref(PlayGames::kAutomaticKey), 0);
    EXPECT_TRUE(panelShown());
    EXPECT_FALSE(signInShown());
    EXPECT_TRUE(GameServices::isActivated());
    EXPECT_EQ(GameServices::storeFile(), storePath()) << "the store lives in the data folder";
    EXPECT_TRUE(std::filesystem::exists(storePath()));
}

TEST_F(PlayGamesTest, RefusedAutomaticSignInWaitsForTheButton) {
    // The refusal has to be set before the screen opens, because the automatic attempt begins when
    // the component starts.
    GameServices::setRefuseSignIn(true);
    openScreen();
    settle();
    EXPECT_FALSE(GameServices::isAuthenticated());
    EXPECT_EQ(pref(PlayGames::kAutomaticKey), 1);
    EXPECT_FALSE(panelShown());
    EXPECT_TRUE(signInShown());
    EXPECT_EQ(logCount("True") + logCount("False"), 0) << "a refusal logs no state line";

    // The next start does not try on its own, although a sign-in would now succeed.
    GameServices::setRefuseSignIn(false);
    openScreen();
    settle();
    EXPECT_FALSE(GameServices::isAuthenticated());
    EXPECT_EQ(pref(PlayGames::kAutomaticKey), 1);

    tap(object("Canvas/ButtonSignIn"));
    settle();
    EXPECT_TRUE(GameServices::isAuthenticated());
    EXPECT_EQ(pref(PlayGames::kAutomaticKey), 0);
    EXPECT_TRUE(panelShown());
    EXPECT_FALSE(signInShown());

    // After a success every start signs in again.
    GameServices::signOut();
    openScreen();
    EXPECT_EQ(pref(PlayGames::kAutomaticKey), 0) << "an attempt in flight stores nothing";
    settle();
    EXPECT_TRUE(GameServices::isAuthenticated());
    EXPECT_EQ(pref(PlayGames::kAutomaticKey), 0);
}

// The app quits while the automatic attempt is unanswered; the next start finds the rule
// as the earlier one found it, and signs in on its own.
TEST_F(PlayGamesTest, QuittingBeforeTheAnswerKeepsTheNextStartAutomatic) {
    struct Case {
        const char* why;
        bool firstLaunch; // else a launch after a success: the keys at 1 and 0
    };
    for (const Case c : {Case{"the first launch", true}, Case{"a launch after a success", false}}) {
        engine::Prefs::deleteAll();
        if (!c.firstLaunch) {
            engine::Prefs::setInt(PlayGames::kFirstTimeKey, 1);
            engine::Prefs::setInt(PlayGames::kAutomaticKey, 0);
        }
        GameServices::reset();
        openScreen();
        // Half the answer delay leaves the attempt sent but unanswered, which is the moment the
        // quit has to hit.
        loop->runFor(platform::gameservices::config::kAnswerDelaySeconds / 2);
        EXPECT_FALSE(GameServices::isAuthenticated()) << c.why;
        GameServices::reset(); // quit: the answer never comes
        // Read with a default of 0 instead of through pref: on a first launch the key is still
        // missing, and pref would give -1. Missing and 0 both have to leave the next start
        // automatic.
        EXPECT_EQ(engine::Prefs::getInt(PlayGames::kAutomaticKey, 0), 0) << c.why;

        openScreen();
        settle();
        EXPECT_TRUE(GameServices::isAuthenticated()) << c.why << ": the next start signed in on its own";
        EXPECT_EQ(pref(PlayGames::kAutomaticKey), 0) << c.why;
        EXPECT_TRUE(panelShown()) << c.why;
    }
}

TEST_F(PlayGamesTest, ARefusedButtonSignInLeavesTheRuleAlone) {
    for (int automatic : {0, 1}) {
        engine::Prefs::setInt(PlayGames::kFirstTimeKey, 1);
        // Holds back the attempt at start, so that the static call below makes the one sign-in
        // this round tests.
        engine::Prefs::setInt(PlayGames::kAutomaticKey, 1); // no sign-in at start
        openScreen();
        // The widgets are put by hand into the signed-in state, the reverse of what a refusal
        // should leave. Without this the last two checks would pass even if the refusal touched
        // nothing.
        object("Canvas/PanelSignIn")->setActive(true);
        object("Canvas/ButtonSignIn")->setActive(false);
        // The value under test is written after the component has started; a 0 written earlier
        // would have set off an automatic attempt.
        engine::Prefs::setInt(PlayGames::kAutomaticKey, automatic);
        GameServices::setRefuseSignIn(true);
        PlayGames::InicioSesionGooglePlayStatic();
        settle();
        EXPECT_EQ(pref(PlayGames::kAutomaticKey), automatic);
        EXPECT_FALSE(panelShown()) << automatic;
        EXPECT_TRUE(signInShown()) << automatic;
        GameServices::setRefuseSignIn(false);
    }
}

// Every failed sign-in leaves a line in the log; one the player asked for (the sign-in
// button, or a board's button while signed out) also says so on screen, and the message
// goes away by itself.
TEST_F(PlayGamesTest, AFailedSignInIsLoggedAndAnAskedForOneIsShown) {
    struct Case {
        const char* why;
        bool refuse;
        bool byTheButton; // else the automatic attempt at start
        bool toast;
    };
    const Case cases[] = {
        {"a refused automatic attempt", true, false, false},
        {"a refused press of the button", true, true, true},
        {"a press of the button that signs in", false, true, false},
        {"an automatic attempt that signs in", false, false, false},
    };
    const std::string failed = "sign-in failed: the game services refused it or did not answer";
    for (const Case& c : cases) {
        engine::Prefs::deleteAll();
        GameServices::reset();
        // The log keeps growing over the cases, so each one compares against the count taken
        // before it acts.
        const int failedBefore = logCount(failed);
        if (c.byTheButton) {
            engine::Prefs::setInt(PlayGames::kFirstTimeKey, 1);
            engine::Prefs::setInt(PlayGames::kAutomaticKey, 1); // no attempt at start
        }
        // Comes after the reset, which clears the refusal switch, and before openScreen, which may
        // already start an attempt.
        GameServices::setRefuseSignIn(c.refuse);
        openScreen();
        if (c.byTheButton)
            tap(object("Canvas/ButtonSignIn"));
        settle();
        EXPECT_EQ(logCount(failed) - failedBefore, c.refuse ? 1 : 0) << c.why;
        // This lookup follows settle, so it relies on the message staying up longer than settle
        // runs.
        GameObject* toast = scene().findWithTag(applib::CanvasToast::kTag);
        EXPECT_EQ(toast != nullptr, c.toast) << c.why;
        if (toast) {
            EXPECT_EQ(toast->findChild("Toast/TextToast")->getComponent<engine::ui::Text>()->text, "Could not sign in")
                << c.why;
            // The extra tenth of a second carries the loop past the end of the message's time.
            loop->runFor(PlayGames::kSignInFailedToastSeconds + 0.1);
            EXPECT_EQ(scene().findWithTag(applib::CanvasToast::kTag), nullptr) << c.why << ": it goes by itself";
        }
    }
}

TEST_F(PlayGamesTest, AnAnswerAfterTheScreenClosedStillKeepsTheRule) {
    openScreen();
    // Replaces the scene while the attempt is pending. The new scene holds no PlayGames, so the
    // answer must store its result without a live component or widgets.
    load("Elsewhere", [](engine::Scene&) { GameObject::create("Other"); });
    settle();
    EXPECT_TRUE(GameServices::isAuthenticated());
    EXPECT_EQ(pref(PlayGames::kAutomaticKey), 0);
    // Nothing resets these static references during the test; they read as empty because the
    // objects they referred to are gone.
    EXPECT_FALSE(PlayGames::panelSignInStatic) << "the widgets went with their scene";
    EXPECT_FALSE(PlayGames::buttonsIsSignInStatic);
}

TEST_F(PlayGamesTest, TheLatestComponentOwnsTheWidgets) {
    openScreen({}, "First");
    settle();
    openScreen({}, "Second");
    // Both scenes use the same names, so the lookup gives the second scene's object. Comparing
    // pointers, not names, shows that the statics moved on from the first.
    EXPECT_EQ(PlayGames::panelSignInStatic.get(), object("Canvas/PanelSignIn"));
    EXPECT_EQ(PlayGames::buttonsIsSignInStatic.get(),
              object("Canvas/ButtonSignIn")->getComponent<engine::ui::Button>());
    EXPECT_EQ(PlayGames::buttonLeaderBoard.get(),
              object("Canvas/PanelSignIn/ButtonLeaderBoard")->getComponent<engine::ui::Button>());
    EXPECT_EQ(PlayGames::buttonArchievements.get(),
              object("Canvas/PanelSignIn/ButtonArchievements")->getComponent<engine::ui::Button>());
}

TEST_F(PlayGamesTest, MissingWidgetsAreSkippedAndTheRestWired) {
    // The sign-in object is still built, just without a Button, while the achievements object is
    // absent altogether. Both have to leave an empty reference.
    openScreen({.signInButton = false, .leaderBoardButton = true, .archievementsButton = false});
    EXPECT_FALSE(PlayGames::buttonsIsSignInStatic);
    EXPECT_FALSE(PlayGames::buttonArchievements);
    ASSERT_TRUE(PlayGames::buttonLeaderBoard);
    settle();
    EXPECT_TRUE(panelShown()) << "the panel still follows the answer";
    EXPECT_TRUE(signInShown()) << "an object without a button is not the sign-in button";

    tap(object("Canvas/PanelSignIn/ButtonLeaderBoard"));
    EXPECT_EQ(openScreenTitle(), "Leaderboards");
}

TEST_F(PlayGamesTest, PanelButtonsOpenTheServicesScreens) {
    openScreen();
    settle();
    tap(object("Canvas/PanelSignIn/ButtonLeaderBoard"));
    EXPECT_EQ(openScreenTitle(), "Leaderboards");
    EXPECT_EQ(logCount("True"), 1);
    // Closing the first screen means the next title can come only from the second tap.
    platform::gameservices::GameServicesScreens::close();
    loop->frame();
    tap(object("Canvas/PanelSignIn/ButtonArchievements"));
    EXPECT_EQ(openScreenTitle(), "Achievements");
    EXPECT_EQ(logCount("True"), 2);
}

// Each screen-opening operation, signed in and signed out.
struct OpenCase {
    const char* why;
    // A plain function pointer is enough because the lambdas capture nothing. The component is
    // passed in so that one table can hold static calls and the member calls a button would make.
    void (*open)(PlayGames&);
    const char* title; // of the screen it opens when signed in
    bool logsState; // writes "True" / "False"
};
const OpenCase kOpens[] = {
    {"every board", [](PlayGames&) { PlayGames::showLeaderBoardStatic(); }, "Leaderboards", true},
    {"every board, from a button", [](PlayGames& p) { p.showLeaderBoard(); }, "Leaderboards", true},
    {"achievements", [](PlayGames&) { PlayGames::showArchivementsStatic(); }, "Achievements", true},
    {"achievements, from a button", [](PlayGames& p) { p.showArchivements(); }, "Achievements", true},
    {"one board", [](PlayGames&) { PlayGames::showLeaderBoard(GPSID::leaderboard_hard); }, "Hard mode", false},
    {"the global board", [](PlayGames&) { PlayGames::showLeaderBoardGlobal(); }, "Total points", false},
    {"the global board, from a button", [](PlayGames& p) { p.openLeaderBoard(); }, "Total points", false},
};

TEST_F(PlayGamesTest, ScreensOpenOnlyWhenSignedIn) {
    for (const OpenCase& c : kOpens) {
        engine::Prefs::setInt(PlayGames::kFirstTimeKey, 1);
        engine::Prefs::setInt(PlayGames::kAutomaticKey, 1); // no sign-in at start
        openScreen();
        // The previous row ended signed in, and that state survives the reload, so each row has to
        // sign out before testing the refusal.
        GameServices::signOut();
        const int falseLines = logCount("False");
        c.open(*playGames);
        EXPECT_EQ(openScreenTitle(), "") << c.why << ": nothing opens while signed out";
        EXPECT_EQ(logCount("False") - falseLines, c.logsState ? 1 : 0) << c.why;
        settle();
        EXPECT_TRUE(GameServices::isAuthenticated()) << c.why << ": a sign-in started instead";
        EXPECT_TRUE(panelShown()) << c.why;
        EXPECT_EQ(openScreenTitle(), "") << c.why << ": signing in opens nothing by itself";

        const int trueLines = logCount("True");
        // The same call again, now signed in, has to open the screen that the first call only led
        // up to.
        c.open(*playGames);
        EXPECT_EQ(openScreenTitle(), c.title) << c.why;
        EXPECT_EQ(logCount("True") - trueLines, c.logsState ? 1 : 0) << c.why;
    }
}

TEST_F(PlayGamesTest, BoardsAndAchievementsFollowTheGameMode) {
    struct Case {
        int mode;
        std::string_view board;
        std::string_view achievement;
    };
    // The last three rows are modes outside 1 to 4. They fall back to different places: scores go
    // to the global board, but the finish achievement is the easy one.
    const Case cases[] = {
        {1, GPSID::leaderboard_easy, GPSID::achievement_easy},
        {2, GPSID::leaderboard_medium, GPSID::achievement_medium},
        {3, GPSID::leaderboard_hard, GPSID::achievement_hard},
        {4, GPSID::leaderboard_insane, GPSID::achievement_insane},
        {0, GPSID::leaderboard_global, GPSID::achievement_easy},
        {7, GPSID::leaderboard_global, GPSID::achievement_easy},
        {-2, GPSID::leaderboard_global, GPSID::achievement_easy},
    };
    ASSERT_TRUE(signIn());
    // A missing mode and a stored 0 differ: missing gives the easy board, while 0 gives the global
    // one in the table above.
    EXPECT_EQ(PlayGames::getLeaderBoardId(), GPSID::leaderboard_easy) << "no stored mode reads as easy";
    EXPECT_EQ(PlayGames::getLeaderBoardIdGlobal(), GPSID::leaderboard_global);
    for (const Case& c : cases) {
        engine::Prefs::setInt("game_mode", c.mode);
        EXPECT_EQ(PlayGames::getLeaderBoardId(), c.board) << c.mode;
        // Taken afresh for each row because the easy achievement is shared: mode 1 brings it from
        // 0 to 1, and modes 0, 7 and -2 then bring it to 2, 3 and 4.
        const int before = steps(c.achievement);
        PlayGames::unlockArchievementFinish();
        settle();
        EXPECT_EQ(steps(c.achievement), before + 1) << c.mode;
    }
    EXPECT_EQ(steps(GPSID::achievement_easy), 4) << "mode 1 and the three unexpected modes";
}

TEST_F(PlayGamesTest, LevelCountAchievementsNeedALevelStrictlyAbove) {
    // Kept in rising order of threshold, because the check below treats the first c.unlocks
    // entries as unlocked and the rest as locked.
    const std::string_view all[] = {GPSID::achievement_50_levels, GPSID::achievement_200_levels,
                                    GPSID::achievement_500_levels, GPSID::achievement_1000_levels,
                                    GPSID::achievement_2000_levels};
    struct Case {
        int level;
        int unlocks;
    };
    // Each threshold is tried at its edge: level 200 is above 50 but not above 200, so it unlocks
    // one, and 201 unlocks two. For 501 the count is 3, so indexes 0 to 2 must be unlocked and 3
    // and 4 must not. The extreme integers guard against overflow in the comparison.
    const Case cases[] = {{50, 0},   {51, 1},   {200, 1}, {201, 2}, {501, 3},     {1000, 3},   {1001, 4},
                          {2000, 4}, {2001, 5}, {0, 0},   {-7, 0},  {INT_MIN, 0}, {INT_MAX, 5}};
    ASSERT_TRUE(signIn());
    for (const Case& c : cases) {
        // Each case on a store of its own, so earlier unlocks do not count.
        GameServices::activate(dir / ("level-" + std::to_string(c.level) + ".sqlite"));
        PlayGames::unlockArchievementCifras(c.level);
        settle();
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(unlocked(all[i]), i < c.unlocks) << "level " << c.level << ", threshold " << i;
    }
}

TEST_F(PlayGamesTest, EarlierUnlocksAreReportedAgain) {
    ASSERT_TRUE(signIn());
    PlayGames::unlockArchievementCifras(60);
    settle();
    ASSERT_TRUE(unlocked(GPSID::achievement_50_levels));
    // Switched on after the first report has settled, so the counts below cover the second call
    // alone. Level 250 is above 50 and 200, so one request is expected for each, although the
    // first was already unlocked by level 60.
    GameServices::setDebugLogEnabled(true); // the services' own request log shows what was sent
    PlayGames::unlockArchievementCifras(250);
    settle();
    const std::string first =
        "[game services] reportProgress 100.000000 to " + std::string(GPSID::achievement_50_levels);
    const std::string second =
        "[game services] reportProgress 100.000000 to " + std::string(GPSID::achievement_200_levels);
    EXPECT_EQ(logCount(first), 1);
    EXPECT_EQ(logCount(second), 1);
    EXPECT_TRUE(unlocked(GPSID::achievement_200_levels));
}

TEST_F(PlayGamesTest, ScoresGoToTheModeBoardAndTheGlobalBoard) {
    ASSERT_TRUE(signIn());
    engine::Prefs::setInt("game_mode", 3);
    PlayGames::reportScore(42);
    PlayGames::reportScoreGlobal(INT_MAX);
    settle();
    EXPECT_EQ(GameServices::bestScore(GPSID::leaderboard_hard), 42);
    // Scores are compared as 64-bit values, so the largest int must arrive unchanged.
    EXPECT_EQ(GameServices::bestScore(GPSID::leaderboard_global), std::int64_t{INT_MAX});
    EXPECT_EQ(GameServices::bestScore(GPSID::leaderboard_easy), std::nullopt);

    engine::Prefs::setInt("game_mode", 9);
    // Mode 9 has no board of its own, so the 7 goes to the global board, where it is below the
    // stored INT_MAX and must not replace it.
    PlayGames::reportScore(7);
    settle();
    EXPECT_EQ(GameServices::bestScore(GPSID::leaderboard_global), std::int64_t{INT_MAX})
        << "an unexpected mode reports to the global board, which keeps its best";
}

TEST_F(PlayGamesTest, IncrementsAddTheirSteps) {
    ASSERT_TRUE(signIn());
    PlayGames::unlockArchievementIncrement(GPSID::achievement_hard, 3);
    PlayGames::unlockArchievementIncrementBy1(GPSID::achievement_hard);
    settle();
    // The store is fresh, so the count starts at 0 and 3 + 1 gives 4.
    EXPECT_EQ(steps(GPSID::achievement_hard), 4);
}

TEST_F(PlayGamesTest, ReportsWhileSignedOutAreRefusedQuietly) {
    // Opens the store without signing in, so the checks below can read from it and find that
    // nothing was written.
    activate();
    engine::Prefs::setInt("game_mode", 2);
    PlayGames::reportScore(30);
    PlayGames::reportScoreGlobal(9000);
    PlayGames::unlockArchievementFinish();
    PlayGames::unlockArchievementCifras(2500);
    settle();
    EXPECT_EQ(GameServices::bestScore(GPSID::leaderboard_medium), std::nullopt);
    EXPECT_EQ(GameServices::bestScore(GPSID::leaderboard_global), std::nullopt);
    EXPECT_EQ(steps(GPSID::achievement_medium), 0);
    EXPECT_FALSE(unlocked(GPSID::achievement_50_levels));
    for (const std::string& line : logLines())
        EXPECT_EQ(line.find("color=red"), std::string::npos) << line;
}

TEST_F(PlayGamesTest, ReportsSurviveARestart) {
    ASSERT_TRUE(signIn());
    PlayGames::reportScoreGlobal(15000);
    PlayGames::unlockArchievementIncrement(GPSID::achievement_insane, 2);
    settle();
    // The settle before this matters: a reset drops pending answers, so the reports must have
    // reached the store first. The store file itself stays.
    GameServices::reset(); // a new process on the same data folder
    // signIn wrote no preferences, so this counts as a first start: the component signs in on its
    // own and activates the same store file, from which the values are read back.
    openScreen();
    settle();
    EXPECT_EQ(GameServices::bestScore(GPSID::leaderboard_global), 15000);
    EXPECT_EQ(steps(GPSID::achievement_insane), 2);
}

} // namespace
