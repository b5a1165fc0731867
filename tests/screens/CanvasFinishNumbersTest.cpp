// The results screen on the real scene: reward, progression, board reports and entries,
// labels, buttons.
#include "ResultsFixture.h"

#include "engine/Input.h"
#include "platform/gameservices/GameServicesScreens.h"
#include "screens/scenes/UiKit.h"

namespace {

using coins::CoinsHelper;
using screens::CanvasFinishNumbers;
using screens::CanvasGameNumbers;
using screens::GamePref;
using screens::ModeSuperior;
using services::OptionalScore;
using services::ScoreEntry;

ScoreEntry entry(std::int64_t value, std::int32_t rank) {
    ScoreEntry e;
    e.value = value;
    e.rank = rank;
    return e;
}

class CanvasFinishNumbersTest : public ResultsFixture {};

// --- Reward ---------------------------------------------------------------------------

struct RewardCase {
    const char* why;
    int points;
    double leaveAfter; // seconds after the show
    int gained;
};
const RewardCase kRewards[] = {
    {"1 point pays nothing, even when the screen stays", 1, 4.0, 0},
    {"0 points pays nothing", 0, 4.0, 0},
    {"2 points pay 10, all of them landed", 2, 4.0, 10},
    {"leaving before any coin has flown still pays 10 at once", 2, 0.5, 10},
    {"leaving with coins in flight pays the rest at once", 10448, 1.45, 10},
};

TEST_F(CanvasFinishNumbersTest, TheRewardIsTenCoinsFromTwoPointsUpWheneverTheScreenIsLeft) {
    levels(1, 20);
    for (const RewardCase& c : kRewards) {
        SCOPED_TRACE(c.why);
        engine::Prefs::setInt("game_coins", 40);
        wonGame(c.points);
        show(1, 3);
        EXPECT_EQ(textOf("Canvas/PanelCoins/TextCoins"), "40") << "the reward is still to fly in";
        runUntil(c.leaveAfter);
        leave();
        EXPECT_EQ(CoinsHelper::coinsInFlight(), 0) << "left, the counter shows every coin";
        EXPECT_EQ(CoinsHelper::getCoins(), 40 + c.gained);
        runUntil(c.leaveAfter + 3);
        EXPECT_EQ(CoinsHelper::getCoins(), 40 + c.gained) << "nothing lands after the screen has gone";
    }
}

TEST_F(CanvasFinishNumbersTest, OnePointHidesThePackButTheLevelAdvancesAndBothBoardsAreReported) {
    ASSERT_TRUE(signIn());
    levels(1, 20);
    wonGame(1);
    show(1, 4);
    EXPECT_FALSE(shown(kPack));
    EXPECT_EQ(results()->getFinishCoins(), 0);
    settle();
    EXPECT_EQ(engine::Prefs::getInt("LevelNumbers21", 0), 5);
    EXPECT_EQ(GameServices::bestScore(GPSID::leaderboard_easy), std::optional<std::int64_t>(4));
    EXPECT_EQ(GameServices::bestScore(GPSID::leaderboard_global), std::optional<std::int64_t>(1));
    EXPECT_EQ(steps(GPSID::achievement_easy), 1);
}

TEST_F(CanvasFinishNumbersTest, TheBurstCountsDownAsTenCoinsFlyToTheCounter) {
    levels(1, 20);
    engine::Prefs::setInt("game_coins", 40);
    wonGame(2);
    show();
    engine::ui::Text* count = label(std::string(kPack) + "/TextCoinDown");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text, "+10");
    EXPECT_EQ(results()->getFinishCoins(), 50);

    struct Moment {
        double at;
        const char* count;
        int shown;
        bool pack;
    };
    // Coins leave at 1.0, 1.1 .. 1.9 s and land 0.2 s (rounded up to a fixed step) later.
    const Moment kMoments[] = {
        {0.95, "+10", 40, true}, {1.05, "+9", 40, true}, {1.35, "+6", 42, true},
        {1.95, "", 48, true},    {2.15, "", 50, true},   {2.25, "", 50, false},
    };
    for (const Moment& m : kMoments) {
        SCOPED_TRACE(m.at);
        runUntil(m.at);
        EXPECT_EQ(count->text, m.count);
        EXPECT_EQ(CoinsHelper::getCoins(), 50) << "stored with the win, before the first coin flies";
        EXPECT_EQ(textOf("Canvas/PanelCoins/TextCoins"), std::to_string(m.shown));
        EXPECT_EQ(shown(kPack), m.pack);
    }
    leave();
    EXPECT_EQ(CoinsHelper::getCoins(), 50) << "every coin landed: leaving adds nothing";
}

TEST_F(CanvasFinishNumbersTest, TheScreenStoresNoPartOfTheWinAgain) {
    ASSERT_TRUE(signIn());
    levels(1, 20);
    engine::Prefs::setInt("game_coins", 40);
    wonGame(500);
    show(1, 4);
    // As the win left the store: level 5, 50 coins.
    EXPECT_EQ(engine::Prefs::getInt("LevelNumbers21", 0), 5);
    EXPECT_EQ(CoinsHelper::getCoins(), 50);
    settle();
    engine::GameObject* canvas = at("Canvas");
    canvas->setActive(false);
    canvas->setActive(true); // shown a second time
    runUntil(4);
    settle();
    EXPECT_EQ(engine::Prefs::getInt("LevelNumbers21", 0), 5) << "no second advance";
    EXPECT_EQ(CoinsHelper::getCoins(), 50) << "no second reward";
    EXPECT_EQ(CoinsHelper::coinsInFlight(), 0);
    EXPECT_FALSE(shown(kPack)) << "no second burst";
    EXPECT_EQ(steps(GPSID::achievement_easy), 1) << "the win is reported once";
}

TEST_F(CanvasFinishNumbersTest, ReachedWithoutAWinTheScreenPaysAdvancesAndReportsNothing) {
    ASSERT_TRUE(signIn());
    levels(1, 20);
    engine::Prefs::setInt("game_coins", 40);
    wonGame(9000); // a hand-over left over, but no win recorded
    showWithoutWin(1, 4);
    EXPECT_FALSE(shown(kPack));
    EXPECT_EQ(results()->getFinishCoins(), 0);
    EXPECT_EQ(textOf("Canvas/PanelCoins/TextCoins"), "40");
    EXPECT_EQ(textOf("Canvas/PanelPoints/TextPunts"), "9,000") << "the screen still shows what it was given";
    runUntil(4);
    settle();
    leave();
    EXPECT_EQ(CoinsHelper::getCoins(), 40);
    EXPECT_EQ(engine::Prefs::getInt("LevelNumbers21", 0), 4);
    EXPECT_EQ(engine::Prefs::getInt("1en", 0), 0) << "no best score";
    EXPECT_FALSE(GameServices::bestScore(GPSID::leaderboard_easy).has_value());
    EXPECT_FALSE(GameServices::bestScore(GPSID::leaderboard_global).has_value());
    EXPECT_EQ(steps(GPSID::achievement_easy), 0);
}

TEST_F(CanvasFinishNumbersTest, BackByKeyOrButtonLeavesForTheMenuAndCompletesTheReward) {
    levels(1, 20);
    for (bool key : {true, false}) {
        SCOPED_TRACE(key ? "the back key" : "the back button");
        engine::Prefs::setInt("game_coins", 7);
        wonGame(500);
        show();
        loop->frame();
        if (key) {
            engine::Input::pushKey(engine::Key::Escape);
            loop->runFrames(2);
        } else {
            tap(at("Canvas/ButtonBack"));
            loop->frame();
        }
        EXPECT_EQ(screens::SceneManagerTarvo::loadedLevelName(), "MainScene");
        EXPECT_EQ(CoinsHelper::getCoins(), 17);
        EXPECT_EQ(CoinsHelper::coinsInFlight(), 0);
    }
}

// --- Progression and board reports ----------------------------------------------------

TEST_F(CanvasFinishNumbersTest, AWinAdvancesTheLevelAndReportsItAndTheRunningTotal) {
    ASSERT_TRUE(signIn());
    levels(2, 30);
    engine::Prefs::setInt("game_mode", 2);
    reportNow(6, GPSID::leaderboard_medium);
    reportNow(5000, GPSID::leaderboard_global);
    loadPreviousEntries();
    ASSERT_TRUE(PlayGamesLoadScores::scoreGlobalAnterior.has_value());

    wonGame(1234);
    show(2, 7);
    EXPECT_EQ(engine::Prefs::getInt("LevelNumbers22", 0), 8);
    settle();
    EXPECT_EQ(GameServices::bestScore(GPSID::leaderboard_medium), std::optional<std::int64_t>(7));
    EXPECT_EQ(GameServices::bestScore(GPSID::leaderboard_global), std::optional<std::int64_t>(6234));
    EXPECT_EQ(steps(GPSID::achievement_medium), 1);
    EXPECT_EQ(engine::Prefs::getInt("2en", 0), 1234) << "the best score of the mode and language";
}

TEST_F(CanvasFinishNumbersTest, PointsWonWhileTheBoardIsOutOfReachStayInTheRunningTotal) {
    ASSERT_TRUE(signIn());
    levels(1, 20);
    reportNow(5000, GPSID::leaderboard_global);
    loadPreviousEntries();
    // Won signed out: the report is refused, the device keeps the total.
    GameServices::signOut();
    wonGame(1000);
    show(1, 3);
    settle();
    leave();
    EXPECT_EQ(GameServices::bestScore(GPSID::leaderboard_global), std::optional<std::int64_t>(5000));
    EXPECT_EQ(PlayGamesLoadScores::getKnownTotal(), 6000);
    // The next game starts signed in, but its load of the global board fails.
    ASSERT_TRUE(signIn());
    GameServices::setFailLoads(true);
    loadPreviousEntries();
    GameServices::setFailLoads(false);
    ASSERT_FALSE(PlayGamesLoadScores::scoreGlobalAnterior.has_value());
    wonGame(2000);
    show(1, 4);
    settle();
    EXPECT_EQ(GameServices::bestScore(GPSID::leaderboard_global), std::optional<std::int64_t>(8000))
        << "5000 on the board, 1000 won signed out, 2000 now";
}

TEST_F(CanvasFinishNumbersTest, TheLastLevelStaysAndTheBoardReceivesTheOneBefore) {
    ASSERT_TRUE(signIn());
    levels(1, 500);
    wonGame(9000);
    show(1, 500);
    settle();
    EXPECT_EQ(engine::Prefs::getInt("LevelNumbers21", 0), 500);
    EXPECT_EQ(GameServices::bestScore(GPSID::leaderboard_easy), std::optional<std::int64_t>(499));
    EXPECT_TRUE(unlocked(GPSID::achievement_50_levels));
    EXPECT_TRUE(unlocked(GPSID::achievement_200_levels));
    EXPECT_FALSE(unlocked(GPSID::achievement_500_levels)) << "499 does not pass 500";
}

TEST_F(CanvasFinishNumbersTest, WithNoLevelWonOnTheBoardsTheEntriesAreOnlyLoaded) {
    // A one-line list: level 1 stays, so the level won reads 0.
    ASSERT_TRUE(signIn());
    levels(1, 1);
    reportNow(3, GPSID::leaderboard_easy);
    loadPreviousEntries();
    wonGame(8000);
    show(1, 1);
    settle();
    EXPECT_EQ(engine::Prefs::getInt("LevelNumbers21", 0), 1);
    EXPECT_EQ(GameServices::bestScore(GPSID::leaderboard_easy), std::optional<std::int64_t>(3));
    EXPECT_FALSE(GameServices::bestScore(GPSID::leaderboard_global).has_value()) << "no points reported";
    EXPECT_EQ(textOf(std::string(kModeRow) + "TextScoreValue"), "3") << "the loaded entry is shown";
    EXPECT_FALSE(shown(std::string(kModeRow) + "ImageLoad"));
}

TEST_F(CanvasFinishNumbersTest, SignedOutTheReportsAreRefusedAndTheScreenWaits) {
    levels(1, 20);
    engine::Prefs::setInt("game_coins", 0);
    wonGame(3000);
    show(1, 4);
    settle();
    EXPECT_EQ(engine::Prefs::getInt("LevelNumbers21", 0), 5) << "the level advances all the same";
    for (const char* row : {kModeRow, kGlobalRow}) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(shown(std::string(row) + "ImageLoad"));
        EXPECT_EQ(textOf(std::string(row) + "TextScoreValue"), "-");
        EXPECT_EQ(textOf(std::string(row) + "TextScoreRank"), "-");
    }
    leave();
    EXPECT_EQ(CoinsHelper::getCoins(), 10);
}

// --- Board entries before and after ---------------------------------------------------

TEST_F(CanvasFinishNumbersTest, ThePreviousEntriesShowFirstInTheNumberFormat) {
    levels(1, 20);
    PlayGamesLoadScores::scoreGameModeAnterior = entry(1234, 5);
    PlayGamesLoadScores::scoreGlobalAnterior = entry(1234567, 1234);
    wonGame(100);
    show();
    EXPECT_EQ(textOf(std::string(kModeRow) + "TextScoreValue"), "1,234");
    EXPECT_EQ(textOf(std::string(kModeRow) + "TextScoreRank"), "5");
    EXPECT_EQ(textOf(std::string(kGlobalRow) + "TextScoreValue"), "1,234,567");
    EXPECT_EQ(textOf(std::string(kGlobalRow) + "TextScoreRank"), "1,234");
}

struct EntryCase {
    const char* why;
    ScoreEntry before;
    ScoreEntry after;
    bool valueUp;
    bool rankUp;
    const char* value;
    const char* rank;
};
const EntryCase kEntries[] = {
    {"a higher score with a smaller rank number marks the score alone", entry(6, 40), entry(7, 38), true, false, "7",
     "38"},
    {"a larger rank number is marked as up", entry(6, 40), entry(6, 41), false, true, "6", "41"},
    {"both up", entry(10, 3), entry(5000, 9), true, true, "5,000", "9"},
    {"nothing changed", entry(12, 7), entry(12, 7), false, false, "12", "7"},
    {"a lower score is not marked", entry(12, 7), entry(11, 7), false, false, "11", "7"},
    {"values beyond 32 bits show as 32-bit integers", entry(1, 1), entry(4294967296LL + 42, 1), true, false, "42", "1"},
};

TEST_F(CanvasFinishNumbersTest, ANewEntryIsComparedWithThePreviousOne) {
    levels(1, 20);
    const engine::Color ink = screens::ui::palette::ink;
    for (const EntryCase& c : kEntries) {
        for (bool global : {false, true}) {
            SCOPED_TRACE(std::string(c.why) + (global ? " (global)" : " (mode)"));
            PlayGamesLoadScores::scoreGameModeAnterior = c.before;
            PlayGamesLoadScores::scoreGlobalAnterior = c.before;
            wonGame(100);
            show();
            CanvasFinishNumbers* r = results();
            const std::string row = global ? kGlobalRow : kModeRow;
            engine::ui::Text* value = label(row + "TextScoreValue");
            engine::ui::Text* rank = label(row + "TextScoreRank");
            ASSERT_EQ(value->color, ink);
            ASSERT_TRUE(shown(row + "ImageLoad"));
            if (global)
                r->actualitzarResultatsGLobal(c.after);
            else
                r->actualitzarResultatsGameMode(c.after);
            EXPECT_EQ(value->color, c.valueUp ? r->colorTaronja : ink);
            EXPECT_EQ(rank->color, c.rankUp ? r->colorTaronja : ink);
            EXPECT_EQ(shown(row + "ImageValueUp"), c.valueUp);
            EXPECT_EQ(shown(row + "ImageRankUp"), c.rankUp);
            EXPECT_FALSE(shown(row + "ImageLoad"));
            EXPECT_EQ(value->text, c.value);
            EXPECT_EQ(rank->text, c.rank);
            // The other board is untouched.
            const std::string other = global ? kModeRow : kGlobalRow;
            EXPECT_TRUE(shown(other + "ImageLoad"));
        }
    }
}

TEST_F(CanvasFinishNumbersTest, WithoutAPreviousEntryOrANewOneNothingChanges) {
    levels(1, 20);
    struct Case {
        const char* why;
        OptionalScore before;
        OptionalScore after;
        const char* value;
    };
    const Case kCases[] = {
        {"no previous entry: whatever arrives", std::nullopt, entry(7, 38), "-"},
        {"a load that found no entry", entry(6, 40), std::nullopt, "6"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        PlayGamesLoadScores::scoreGlobalAnterior = c.before;
        wonGame(100);
        show();
        results()->actualitzarResultatsGLobal(c.after);
        EXPECT_EQ(textOf(std::string(kGlobalRow) + "TextScoreValue"), c.value);
        EXPECT_TRUE(shown(std::string(kGlobalRow) + "ImageLoad"));
        EXPECT_FALSE(shown(std::string(kGlobalRow) + "ImageValueUp"));
    }
}

TEST_F(CanvasFinishNumbersTest, TheServicesAnswersUpdateTheBoardsAfterTheReports) {
    ASSERT_TRUE(signIn());
    levels(1, 20);
    reportNow(2, GPSID::leaderboard_easy);
    reportNow(20000, GPSID::leaderboard_global);
    loadPreviousEntries();
    const ScoreEntry modeBefore = PlayGamesLoadScores::scoreGameModeAnterior.value();
    wonGame(9847);
    show(1, 3);
    EXPECT_EQ(textOf(std::string(kModeRow) + "TextScoreValue"), "2");
    EXPECT_EQ(textOf(std::string(kGlobalRow) + "TextScoreValue"), "20,000");
    settle();
    EXPECT_EQ(textOf(std::string(kModeRow) + "TextScoreValue"), "3");
    EXPECT_EQ(textOf(std::string(kGlobalRow) + "TextScoreValue"), "29,847");
    EXPECT_TRUE(shown(std::string(kModeRow) + "ImageValueUp"));
    EXPECT_TRUE(shown(std::string(kGlobalRow) + "ImageValueUp"));
    EXPECT_FALSE(shown(std::string(kModeRow) + "ImageLoad"));
    EXPECT_FALSE(shown(std::string(kGlobalRow) + "ImageLoad"));
    const auto rows = GameServices::boardRows(GPSID::leaderboard_easy);
    const auto mine = std::find_if(rows.begin(), rows.end(), [](const auto& s) { return s.value == 3; });
    ASSERT_NE(mine, rows.end());
    EXPECT_EQ(textOf(std::string(kModeRow) + "TextScoreRank"), std::to_string(mine->rank));
    EXPECT_EQ(shown(std::string(kModeRow) + "ImageRankUp"), mine->rank > modeBefore.rank);
}

TEST_F(CanvasFinishNumbersTest, AnAnswerAfterTheScreenHasGoneIsDropped) {
    ASSERT_TRUE(signIn());
    levels(1, 20);
    reportNow(2, GPSID::leaderboard_easy);
    loadPreviousEntries();
    wonGame(100);
    show(1, 3);
    leave();
    settle();
    EXPECT_EQ(GameServices::bestScore(GPSID::leaderboard_easy), std::optional<std::int64_t>(3));
    EXPECT_EQ(scene().find("Canvas"), nullptr);
}

// --- Labels ---------------------------------------------------------------------------

TEST_F(CanvasFinishNumbersTest, ThePuzzleTheLinesAndThePointsAreShown) {
    levels(1, 20);
    wonGame(10448, 13076, "1 x 306;100;2;3;5;7;8", "100 + 2 = 102\n102 * 3 = 306\n");
    show();
    EXPECT_EQ(textOf("Canvas/PanelPuzzle/TextObjectiu"), "306");
    EXPECT_EQ(textOf("Canvas/PanelPuzzle/TextCifras"), "100 2 3 5 7 8 ");
    EXPECT_EQ(textOf("Canvas/PanelPuzzle/TextUserAnswer"), "100 + 2 = 102\n102 * 3 = 306\n");
    EXPECT_EQ(textOf("Canvas/PanelPoints/TextPunts"), "10,448");
}

struct FormatCase {
    const char* language;
    int value;
    const char* text;
};
const FormatCase kFormats[] = {
    {"en", 1234, "1,234"},   {"ca", 1234, "1.234"}, {"es", 1234567, "1.234.567"},
    {"en", 999, "999"},      {"ru", 999, "999"},    {"en", -1234567, "-1,234,567"},
    {"de", -1000, "-1.000"}, {"en", 0, "0"},        {"en", 2147483647, "2,147,483,647"},
};

TEST_F(CanvasFinishNumbersTest, PointsAreGroupedWithCommasInEnglishAndDotsOtherwise) {
    levels(1, 20);
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.value));
        engine::Prefs::setString("IDIOMA", c.language);
        wonGame(c.value);
        show();
        EXPECT_EQ(textOf("Canvas/PanelPoints/TextPunts"), c.text);
        EXPECT_EQ(CanvasFinishNumbers::numberText(c.value), c.text);
    }
}

struct TimeCase {
    float stored;
    const char* separator;
    const char* text;
};
const TimeCase kTimes[] = {
    {5000, ".", "5\""}, {83456, ".", "83.456\""},  {83456, ",", "83,456\""}, {13076, ".", "13.076\""},
    {0, ".", "0\""},    {200050, ",", "200,05\""}, {1500, ",", "1,5\""},
};

TEST_F(CanvasFinishNumbersTest, TheTimeIsInSecondsWithTheDevicesDecimalSeparator) {
    for (const TimeCase& c : kTimes) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(CanvasFinishNumbers::timeText(c.stored, c.separator), c.text);
    }
    levels(1, 20);
    struct Device {
        const char* language;
        const char* text;
    };
    for (const Device d :
         {Device{"en", "83.456\""}, Device{"es", "83,456\""}, Device{"ru", "83,456\""}, Device{"de", "83,456\""}}) {
        SCOPED_TRACE(d.language);
        engine::AppInfo::setSystemLanguage(d.language);
        wonGame(100, 83456);
        show();
        EXPECT_EQ(textOf("Canvas/PanelPoints/TextTemps"), d.text);
    }
    engine::AppInfo::setSystemLanguage("");
}

struct TitleCase {
    int mode;
    const char* language;
    const char* modeTitle;
    const char* header;
    const char* picture;
};
const TitleCase kTitles[] = {
    {1, "en", "Numbers - Levels", "Result", "imageEasy"},
    {1, "es", "Números - Niveles", "Resultado", "imageEasy"},
    {2, "en", "", "Result", "imageMedium"},
    {3, "en", "", "Result", "ImageHard"},
    {4, "es", "", "Resultado", "ImageInsane"},
};

TEST_F(CanvasFinishNumbersTest, TheHeaderShowsTheResultTitleAndTheModesPicture) {
    for (int mode = 1; mode <= 4; ++mode)
        levels(mode, 20);
    for (const TitleCase& c : kTitles) {
        SCOPED_TRACE(std::to_string(c.mode) + c.language);
        applib::Idioma::saveIdioma(c.language);
        wonGame(100);
        show(c.mode, 2);
        loop->frame(); // the header fills itself at its start
        EXPECT_EQ(textOf("Canvas/TextMode"), c.modeTitle);
        EXPECT_EQ(ModeSuperior::getTitolMode(), c.modeTitle);
        EXPECT_EQ(textOf("Canvas/ModeSuperior/TextMode"), c.header);
        const auto picture = engine::Sprite::load(c.picture);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(at("Canvas/ModeSuperior/ImageMode")->getComponent<engine::ui::Image>()->sprite, picture);
        EXPECT_EQ(results()->imageMode->sprite, picture);
    }
}

TEST_F(CanvasFinishNumbersTest, AModeWithoutAPictureLeavesTheHeaderAndTheShowGoesOn) {
    levels(1, 20);
    for (int stored : {7, -1, 0}) {
        SCOPED_TRACE(stored);
        engine::Prefs::setInt("game_coins", 0);
        wonGame(100);
        show(stored, 2);
        loop->frame();
        EXPECT_EQ(textOf("Canvas/ModeSuperior/TextMode"), "") << "the header keeps its text";
        EXPECT_EQ(results()->imageMode->sprite, engine::Sprite::load("imageEasy")) << "the picture the scene gave it";
        EXPECT_EQ(textOf("Canvas/PanelPoints/TextPunts"), "100");
        leave();
        EXPECT_EQ(CoinsHelper::getCoins(), 10);
    }
}

TEST_F(CanvasFinishNumbersTest, TheBackgroundTakesTheModesColour) {
    levels(3, 20);
    wonGame(100);
    show(3, 2);
    loop->frame();
    const engine::Color orange = applib::ColorUtil::hexToColor("FF9800");
    for (engine::Camera* cam : engine::Camera::allCameras())
        EXPECT_EQ(cam->backgroundColor, orange);
}

// --- Buttons --------------------------------------------------------------------------

TEST_F(CanvasFinishNumbersTest, NextOpensTheLevelScreenOfTheNextLevel) {
    screens::scenes::registerNumbersGameScene();
    levels(2, 30);
    engine::Prefs::setInt("game_coins", 0);
    wonGame(100);
    show(2, 7);
    tap(at("Canvas/PanelButtons/ButtonNext"));
    loop->frame();
    EXPECT_EQ(screens::SceneManagerTarvo::loadedLevelName(), "NumbersGameScene");
    EXPECT_EQ(GamePref::getGameMode(), 2);
    EXPECT_TRUE(shown("Canvas/CanvasLevel"));
    EXPECT_EQ(textOf("Canvas/CanvasLevel/ImageNumber/TextNumLevel"), "8");
    EXPECT_EQ(CoinsHelper::getCoins(), 10) << "leaving by next completes the reward";
}

TEST_F(CanvasFinishNumbersTest, ShareCopiesTheInvitationWithTheProductName) {
    levels(1, 20);
    wonGame(4321);
    show();
    engine::Clipboard::setText("");
    tap(at("Canvas/PanelButtons/ButtonShare"));
    const std::string shared = engine::Clipboard::text();
    EXPECT_EQ(shared.rfind("I play " + engine::AppInfo::productName() + ". Beat me! ", 0), 0u) << shared;
    EXPECT_EQ(shared.find("4321"), std::string::npos) << "the points are not in the text";
    EXPECT_EQ(shared.find("4,321"), std::string::npos);
}

TEST_F(CanvasFinishNumbersTest, TheBoardAndAchievementButtonsOpenTheServicesScreens) {
    ASSERT_TRUE(signIn());
    levels(2, 20);
    wonGame(100);
    show(2, 3);
    settle();
    // The English titles the local services give their screens.
    auto boardTitle = [](std::string_view id) {
        for (const auto& b : platform::gameservices::config::kBoards)
            if (b.id == id)
                return std::string(b.title);
        return std::string("<no board>");
    };
    struct Case {
        const char* button;
        std::string title;
    };
    const Case kCases[] = {
        {"Canvas/PanelBoards/RowMode/ButtonLeaderBoard", boardTitle(GPSID::leaderboard_medium)},
        {"Canvas/PanelBoards/RowGlobal/ButtonLeaderBoard", boardTitle(GPSID::leaderboard_global)},
        {"Canvas/PanelButtons/ButtonAchievements", "Achievements"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.button);
        tap(at(c.button));
        EXPECT_EQ(openScreenTitle(), c.title);
        tap(scene().findPath("GameServicesScreen/Panel/ButtonClose"));
        loop->runFrames(2);
        EXPECT_EQ(openScreenTitle(), "");
    }
}

TEST_F(CanvasFinishNumbersTest, SignedOutTheBoardButtonStartsASignIn) {
    activate();
    levels(1, 20);
    wonGame(100);
    show();
    settle();
    ASSERT_FALSE(GameServices::isAuthenticated());
    tap(at("Canvas/PanelBoards/RowMode/ButtonLeaderBoard"));
    settle();
    EXPECT_TRUE(GameServices::isAuthenticated());
}

} // namespace

namespace {

// The header on a screen of its own, without the results screen's isFinish.
TEST_F(CanvasFinishNumbersTest, AHeaderThatIsNoResultShowsTheModeTitle) {
    struct Case {
        int mode;
        const char* title;
        bool picture;
    };
    const Case kCases[] = {{1, "Numbers - Levels", true}, {2, "", true}, {4, "", true}, {5, "old", false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.mode);
        engine::Prefs::setInt("game_mode", c.mode);
        ModeSuperior* header = nullptr;
        load("Header", [&header](engine::Scene&) {
            engine::GameObject* o = engine::GameObject::create("Header");
            header = o->addComponent<ModeSuperior>();
            header->imageMode = o->addComponent<engine::ui::Image>();
            engine::GameObject* title = engine::GameObject::create("Title", o);
            header->textMode = title->addComponent<engine::ui::Text>();
            header->textMode->text = "old";
            header->imagesMode = {nullptr, engine::Sprite::load("imageEasy"), engine::Sprite::load("imageMedium"),
                                  engine::Sprite::load("ImageHard"), engine::Sprite::load("ImageInsane")};
        });
        loop->frame();
        EXPECT_EQ(header->textMode->text, c.title);
        EXPECT_EQ(header->imageMode->sprite != nullptr, c.picture);
    }
}

} // namespace
