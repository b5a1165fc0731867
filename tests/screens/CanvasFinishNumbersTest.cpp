// The results screen on the real scene: reward, progression, board reports and entries,
// labels, buttons.
#include "ResultsFixture.h"

#include "engine/Input.h"
#include "platform/gameservices/GameServicesScreens.h"
#include "screens/WaitMarker.h"
#include "screens/scenes/UiKit.h"

#include <set>

namespace {

using coins::CoinsHelper;
using screens::CanvasFinishNumbers;
using screens::CanvasGameNumbers;
using screens::GamePref;
using screens::ModeSuperior;
using services::OptionalScore;
using services::ScoreEntry;

// Runs during static initialisation as well, since kEntries below calls it to fill its rows, so it
// must not rely on the fixture or on any service being up.
ScoreEntry entry(std::int64_t value, std::int32_t rank) {
    ScoreEntry e;
    e.value = value;
    e.rank = rank;
    return e;
}

// Adds nothing to ResultsFixture. It gives these tests a suite name of their own, while helpers
// such as wonGame, show, runUntil, settle and leave are inherited.
class CanvasFinishNumbersTest : public ResultsFixture {};

// --- Reward ---------------------------------------------------------------------------

struct RewardCase {
    // Printed through SCOPED_TRACE, so a failure inside the loop names its row.
    const char* why;
    int points;
    double leaveAfter; // seconds after the show
    // Coins added on top of the 40 the loop starts from, not the final balance.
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
    // A list longer than the level being won, so that the win can advance. With a list that ends
    // at the level won, the level would stay where it is.
    levels(1, 20);
    for (const RewardCase& c : kRewards) {
        SCOPED_TRACE(c.why);
        // Set again on each pass, because the reward of the row before is already in the stored
        // balance.
        engine::Prefs::setInt("game_coins", 40);
        wonGame(c.points);
        show(1, 3);
        // The label lags behind the store on purpose: a due reward is stored with the win, and the
        // label follows only as the coins land.
        EXPECT_EQ(textOf("Canvas/PanelCoins/TextCoins"), "40") << "the reward is still to fly in";
        runUntil(c.leaveAfter);
        leave();
        // Leaving must settle the burst itself. A coin still counted as flying here would have no
        // counter left to land on.
        EXPECT_EQ(CoinsHelper::coinsInFlight(), 0) << "left, the counter shows every coin";
        EXPECT_EQ(CoinsHelper::getCoins(), 40 + c.gained);
        // Times given to runUntil count from the show, so this runs three more seconds after
        // leaving. Even the row left at 0.5 s gets to 3.5 s, past the last landing, so a late
        // payment would show up.
        runUntil(c.leaveAfter + 3);
        EXPECT_EQ(CoinsHelper::getCoins(), 40 + c.gained) << "nothing lands after the screen has gone";
    }
}

// One point lies below the two that earn coins, yet it is still a win. Winning level 4 stores 5 as
// the level to play, reports 4 to the mode's board and adds 1 to the global total.
TEST_F(CanvasFinishNumbersTest, OnePointHidesThePackButTheLevelAdvancesAndBothBoardsAreReported) {
    ASSERT_TRUE(signIn());
    levels(1, 20);
    wonGame(1);
    show(1, 4);
    EXPECT_FALSE(shown(kPack));
    EXPECT_EQ(results()->getFinishCoins(), 0);
    // Reports are answered some time after the show, so the boards can be read only after this.
    // The stored level does not depend on the answers.
    settle();
    EXPECT_EQ(engine::Prefs::getInt("LevelNumbers21", 0), 5);
    // The board receives the level that was won, 4, not the stored next level, 5.
    EXPECT_EQ(GameServices::bestScore(GPSID::leaderboard_easy), std::optional<std::int64_t>(4));
    EXPECT_EQ(GameServices::bestScore(GPSID::leaderboard_global), std::optional<std::int64_t>(1));
    EXPECT_EQ(steps(GPSID::achievement_easy), 1);
}

TEST_F(CanvasFinishNumbersTest, TheBurstCountsDownAsTenCoinsFlyToTheCounter) {
    levels(1, 20);
    engine::Prefs::setInt("game_coins", 40);
    wonGame(2);
    show();
    // The pointer is kept for the whole test and its text is read again at each moment, which
    // holds as long as the scene stays loaded.
    engine::ui::Text* count = label(std::string(kPack) + "/TextCoinDown");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text, "+10");
    // The balance the counter will end on, 40 + 10, not the size of the reward. It reads 0 when no
    // reward is due.
    EXPECT_EQ(results()->getFinishCoins(), 50);

    // What must be visible at a given time: the coins still in the pack, the counter's label, and
    // whether the pack itself is up.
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
    // Moments must be in rising order, as the clock only runs forward. At 1.35 s the coins of 1.0,
    // 1.1, 1.2 and 1.3 have left, so the pack reads +6, and the first two have landed, so the
    // counter reads 42. At 1.95 s all ten have left and eight have landed: an empty count and 48.
    for (const Moment& m : kMoments) {
        SCOPED_TRACE(m.at);
        runUntil(m.at);
        EXPECT_EQ(count->text, m.count);
        EXPECT_EQ(CoinsHelper::getCoins(), 50) << "stored with the win, before the first coin flies";
        // Compared as label text, since the stored balance already stands at 50 and would not show
        // how far the burst has come.
        EXPECT_EQ(textOf("Canvas/PanelCoins/TextCoins"), std::to_string(m.shown));
        EXPECT_EQ(shown(kPack), m.pack);
    }
    leave();
    EXPECT_EQ(CoinsHelper::getCoins(), 50) << "every coin landed: leaving adds nothing";
}

// The win is stored once, before the screen comes up. Showing the screen must only present it,
// however often the canvas is enabled.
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
    // The canvas is switched off and on within the same scene, so its show logic runs again while
    // the win's data is still around from the first time.
    engine::GameObject* canvas = at("Canvas");
    canvas->setActive(false);
    canvas->setActive(true); // shown a second time
    runUntil(4);
    settle();
    EXPECT_EQ(engine::Prefs::getInt("LevelNumbers21", 0), 5) << "no second advance";
    EXPECT_EQ(CoinsHelper::getCoins(), 50) << "no second reward";
    EXPECT_EQ(CoinsHelper::coinsInFlight(), 0);
    EXPECT_FALSE(shown(kPack)) << "no second burst";
    // One step proves that the second show sent no report of its own. The level and the balance
    // alone would not tell, as neither depends on the boards.
    EXPECT_EQ(steps(GPSID::achievement_easy), 1) << "the win is reported once";
}

// The points left over and the record of a win are separate things: the label reads the first,
// while coins, level and reports need the second.
TEST_F(CanvasFinishNumbersTest, ReachedWithoutAWinTheScreenPaysAdvancesAndReportsNothing) {
    ASSERT_TRUE(signIn());
    levels(1, 20);
    engine::Prefs::setInt("game_coins", 40);
    wonGame(9000); // a hand-over left over, but no win recorded
    showWithoutWin(1, 4);
    EXPECT_FALSE(shown(kPack));
    EXPECT_EQ(results()->getFinishCoins(), 0);
    EXPECT_EQ(textOf("Canvas/PanelCoins/TextCoins"), "40");
    // The points are still shown although they pay nothing, so the display must not depend on a
    // recorded win.
    EXPECT_EQ(textOf("Canvas/PanelPoints/TextPunts"), "9,000") << "the screen still shows what it was given";
    runUntil(4);
    settle();
    leave();
    EXPECT_EQ(CoinsHelper::getCoins(), 40);
    EXPECT_EQ(engine::Prefs::getInt("LevelNumbers21", 0), 4);
    // The key is the mode followed by the language, here mode 1 in English.
    EXPECT_EQ(engine::Prefs::getInt("1en", 0), 0) << "no best score";
    EXPECT_FALSE(GameServices::bestScore(GPSID::leaderboard_easy).has_value());
    EXPECT_FALSE(GameServices::bestScore(GPSID::leaderboard_global).has_value());
    EXPECT_EQ(steps(GPSID::achievement_easy), 0);
}

// Both ways out come well before the first coin leaves at 1.0 s, so the whole reward has to be
// completed by leaving.
TEST_F(CanvasFinishNumbersTest, BackByKeyOrButtonLeavesForTheMenuAndCompletesTheReward) {
    levels(1, 20);
    for (bool key : {true, false}) {
        SCOPED_TRACE(key ? "the back key" : "the back button");
        // 7 + 10 = 17 is expected below. The balance is set again for the second way out, which
        // would otherwise start from 17.
        engine::Prefs::setInt("game_coins", 7);
        wonGame(500);
        show();
        loop->frame();
        if (key) {
            // The key press is only queued here. The frames after it pick it up and change the
            // scene.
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
    // Signing in comes first, because reports made while signed out are refused and the boards
    // would stay empty.
    ASSERT_TRUE(signIn());
    levels(2, 30);
    // The mode is stored ahead of show(2, 7) because the previous entries are loaded before that
    // call.
    engine::Prefs::setInt("game_mode", 2);
    reportNow(6, GPSID::leaderboard_medium);
    reportNow(5000, GPSID::leaderboard_global);
    loadPreviousEntries();
    // The new total is built on this entry. Without it the 6234 expected below could not come from
    // 5000 on the board plus 1234 won.
    ASSERT_TRUE(PlayGamesLoadScores::scoreGlobalAnterior.has_value());

    wonGame(1234);
    show(2, 7);
    EXPECT_EQ(engine::Prefs::getInt("LevelNumbers22", 0), 8);
    settle();
    // Level 7 beats the 6 reported before, so it becomes the best entry.
    EXPECT_EQ(GameServices::bestScore(GPSID::leaderboard_medium), std::optional<std::int64_t>(7));
    EXPECT_EQ(GameServices::bestScore(GPSID::leaderboard_global), std::optional<std::int64_t>(6234));
    EXPECT_EQ(steps(GPSID::achievement_medium), 1);
    // Best scores are kept per mode and language: the key is mode 2 followed by en.
    EXPECT_EQ(engine::Prefs::getInt("2en", 0), 1234) << "the best score of the mode and language";
}

// Follows the total through two failures. 5000 is loaded from the board, 1000 won signed out
// brings the device's total to 6000, and 2000 won after a failed load makes 8000. Counting from
// the board alone would lose the 1000.
TEST_F(CanvasFinishNumbersTest, PointsWonWhileTheBoardIsOutOfReachStayInTheRunningTotal) {
    ASSERT_TRUE(signIn());
    levels(1, 20);
    reportNow(5000, GPSID::leaderboard_global);
    // Gives the device its starting total of 5000 while the board can still be reached.
    loadPreviousEntries();
    // Won signed out: the report is refused, the device keeps the total.
    GameServices::signOut();
    wonGame(1000);
    show(1, 3);
    settle();
    leave();
    // The board must still hold the old total. If the refused report had gone through, the rest
    // would prove nothing about the device's own count.
    EXPECT_EQ(GameServices::bestScore(GPSID::leaderboard_global), std::optional<std::int64_t>(5000));
    EXPECT_EQ(PlayGamesLoadScores::getKnownTotal(), 6000);
    // The next game starts signed in, but its load of the global board fails.
    ASSERT_TRUE(signIn());
    // Loads fail only around this one call. They work again before the win, so the final report
    // and its answer take the normal path.
    GameServices::setFailLoads(true);
    loadPreviousEntries();
    GameServices::setFailLoads(false);
    // With no entry loaded, the 8000 below can come only from the total kept on the device.
    ASSERT_FALSE(PlayGamesLoadScores::scoreGlobalAnterior.has_value());
    wonGame(2000);
    show(1, 4);
    settle();
    EXPECT_EQ(GameServices::bestScore(GPSID::leaderboard_global), std::optional<std::int64_t>(8000))
        << "5000 on the board, 1000 won signed out, 2000 now";
}

// The level won is read as the stored level minus one. On the last level the stored value cannot
// grow, so winning level 500 leaves 500 stored and the board receives 499.
TEST_F(CanvasFinishNumbersTest, TheLastLevelStaysAndTheBoardReceivesTheOneBefore) {
    ASSERT_TRUE(signIn());
    levels(1, 500);
    wonGame(9000);
    show(1, 500);
    settle();
    EXPECT_EQ(engine::Prefs::getInt("LevelNumbers21", 0), 500);
    EXPECT_EQ(GameServices::bestScore(GPSID::leaderboard_easy), std::optional<std::int64_t>(499));
    // Level achievements are judged by the reported 499: it passes 50 and 200 but falls short of
    // 500.
    EXPECT_TRUE(unlocked(GPSID::achievement_50_levels));
    EXPECT_TRUE(unlocked(GPSID::achievement_200_levels));
    EXPECT_FALSE(unlocked(GPSID::achievement_500_levels)) << "499 does not pass 500";
}

TEST_F(CanvasFinishNumbersTest, WithNoLevelWonOnTheBoardsTheEntriesAreOnlyLoaded) {
    // A one-line list: level 1 stays, so the level won reads 0.
    ASSERT_TRUE(signIn());
    levels(1, 1);
    // An entry from earlier play, so the row has something to show although this win reports no
    // level.
    reportNow(3, GPSID::leaderboard_easy);
    loadPreviousEntries();
    wonGame(8000);
    show(1, 1);
    settle();
    EXPECT_EQ(engine::Prefs::getInt("LevelNumbers21", 0), 1);
    EXPECT_EQ(GameServices::bestScore(GPSID::leaderboard_easy), std::optional<std::int64_t>(3));
    // A level won of 0 holds back the points too: the 8000 must not reach the global board on
    // their own.
    EXPECT_FALSE(GameServices::bestScore(GPSID::leaderboard_global).has_value()) << "no points reported";
    EXPECT_EQ(textOf(std::string(kModeRow) + "TextScoreValue"), "3") << "the loaded entry is shown";
    EXPECT_FALSE(shown(std::string(kModeRow) + "ImageLoad"));
}

// No sign-in is made here. The rows must not wait for an entry that cannot come, and the level and
// coins must not depend on the services.
TEST_F(CanvasFinishNumbersTest, SignedOutTheReportsAreRefusedAndTheRowsSaySoAtOnce) {
    levels(1, 20);
    engine::Prefs::setInt("game_coins", 0);
    wonGame(3000);
    show(1, 4);
    // The same checks run twice, with settle() in between. The refusals that arrive meanwhile must
    // neither bring the wait marker back nor remove the note.
    for (bool answered : {false, true}) {
        SCOPED_TRACE(answered ? "once the refusals are in" : "at the show");
        for (const char* row : {kModeRow, kGlobalRow}) {
            SCOPED_TRACE(row);
            EXPECT_FALSE(shown(std::string(row) + "ImageLoad")) << "no answer will bring an entry";
            EXPECT_TRUE(shown(std::string(row) + "TextNoEntry"));
            EXPECT_EQ(textOf(std::string(row) + "TextNoEntry"), "Not signed in");
            EXPECT_FALSE(shown(std::string(row) + "TextScoreValue"));
            EXPECT_FALSE(shown(std::string(row) + "TextScoreRank"));
        }
        settle();
    }
    EXPECT_EQ(engine::Prefs::getInt("LevelNumbers21", 0), 5) << "the level advances all the same";
    leave();
    EXPECT_EQ(CoinsHelper::getCoins(), 10);
}

// --- Board entries before and after ---------------------------------------------------

TEST_F(CanvasFinishNumbersTest, ThePreviousEntriesShowFirstInTheNumberFormat) {
    levels(1, 20);
    // The previous entries are static and read when the screen is shown, so they are set directly
    // and before show(). Ranks are grouped like scores: 1234 shows as 1,234.
    PlayGamesLoadScores::scoreGameModeAnterior = entry(1234, 5);
    PlayGamesLoadScores::scoreGlobalAnterior = entry(1234567, 1234);
    wonGame(100);
    show();
    EXPECT_EQ(textOf(std::string(kModeRow) + "TextScoreValue"), "1,234");
    EXPECT_EQ(textOf(std::string(kModeRow) + "TextScoreRank"), "5");
    EXPECT_EQ(textOf(std::string(kGlobalRow) + "TextScoreValue"), "1,234,567");
    EXPECT_EQ(textOf(std::string(kGlobalRow) + "TextScoreRank"), "1,234");
}

// An entry before and after the answer, with what the row must show. The two flags cover both the
// orange colour and the arrow of their label.
struct EntryCase {
    const char* why;
    ScoreEntry before;
    ScoreEntry after;
    bool valueUp;
    bool rankUp;
    const char* value;
    const char* rank;
};
// Score and rank are judged separately and in opposite directions: a score is up when it grows, a
// rank when its number shrinks. The last row holds 2^32 + 42, whose low 32 bits are the 42 on the
// label.
const EntryCase kEntries[] = {
    {"a higher score and a smaller rank number: both up", entry(6, 40), entry(7, 38), true, true, "7", "38"},
    {"a smaller rank number is a better place", entry(6, 40), entry(6, 38), false, true, "6", "38"},
    {"a larger rank number is a worse place, not marked", entry(6, 40), entry(6, 41), false, false, "6", "41"},
    {"a higher score may come with a worse place", entry(10, 3), entry(5000, 9), true, false, "5,000", "9"},
    {"nothing changed", entry(12, 7), entry(12, 7), false, false, "12", "7"},
    {"a lower score is not marked", entry(12, 7), entry(11, 7), false, false, "11", "7"},
    {"values beyond 32 bits show as 32-bit integers", entry(1, 1), entry(4294967296LL + 42, 1), true, false, "42", "1"},
};

TEST_F(CanvasFinishNumbersTest, ANewEntryIsComparedWithThePreviousOne) {
    // Signed in, as a signed-out row shows a note in place of the wait marker that the checks
    // below start from.
    ASSERT_TRUE(signIn());
    levels(1, 20);
    const engine::Color ink = screens::ui::palette::ink;
    for (const EntryCase& c : kEntries) {
        // Each case runs once for each board with a fresh show, since an answer leaves colours,
        // arrows and a hidden marker behind.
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
            // The label has to start in the plain ink colour. Otherwise an orange label after the
            // answer would not prove that the answer coloured it.
            ASSERT_EQ(value->color, ink);
            ASSERT_TRUE(shown(row + "ImageLoad"));
            // The answer is handed to the screen directly and without settle(), so the row reacts
            // to the values of this case and not to the service's ranks.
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
            // The other row still waiting shows that an answer ends the wait of its own board
            // only.
            EXPECT_TRUE(shown(other + "ImageLoad"));
        }
    }
}

// Every answer ends the wait, whatever it says: an entry shows even with none to compare
// with, and a board without the player's entry says so.
TEST_F(CanvasFinishNumbersTest, EveryAnswerEndsTheWaitWithWhatItSays) {
    ASSERT_TRUE(signIn());
    levels(1, 20);
    // Covers the pairs in which at least one entry is missing, so that no comparison is possible.
    // An absent entry is std::nullopt, not a score of 0.
    struct Case {
        const char* why;
        OptionalScore before;
        OptionalScore after;
        const char* value; // of the score label, or of the note when it shows
        const char* rank;
        bool note;
    };
    const Case kCases[] = {
        {"a first entry, nothing before it: shown, not marked", std::nullopt, entry(7, 38), "7", "38", false},
        {"no entry before or after: none yet", std::nullopt, std::nullopt, "No entry yet", "-", true},
        {"the entry before stays when the board finds none", entry(6, 40), std::nullopt, "6", "40", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Only the global entry is set, as only the global row is answered below.
        PlayGamesLoadScores::scoreGlobalAnterior = c.before;
        wonGame(100);
        show();
        ASSERT_TRUE(shown(std::string(kGlobalRow) + "ImageLoad"));
        results()->actualitzarResultatsGLobal(c.after);
        EXPECT_FALSE(shown(std::string(kGlobalRow) + "ImageLoad"));
        // The note and the score exclude each other: exactly one of them is visible once the
        // answer is in.
        EXPECT_EQ(shown(std::string(kGlobalRow) + "TextNoEntry"), c.note);
        EXPECT_EQ(shown(std::string(kGlobalRow) + "TextScoreValue"), !c.note);
        EXPECT_EQ(textOf(std::string(kGlobalRow) + (c.note ? "TextNoEntry" : "TextScoreValue")), c.value);
        // With no entry at all, the rank label keeps the dash it started with.
        EXPECT_EQ(textOf(std::string(kGlobalRow) + "TextScoreRank"), c.rank);
        // An arrow needs an entry on both sides. A first entry must not count as a rise from
        // nothing.
        EXPECT_FALSE(shown(std::string(kGlobalRow) + "ImageValueUp"));
        EXPECT_FALSE(shown(std::string(kGlobalRow) + "ImageRankUp"));
        EXPECT_TRUE(shown(std::string(kModeRow) + "ImageLoad")) << "the other board still waits";
    }
}

// A player's first win of a mode: no entry before it, the board's answer brings the first.
TEST_F(CanvasFinishNumbersTest, AFirstWinShowsTheFirstEntryOnceItArrives) {
    ASSERT_TRUE(signIn());
    levels(1, 20);
    // Loading from a board without the player's entry leaves the previous entry empty, which the
    // next line confirms.
    loadPreviousEntries();
    ASSERT_FALSE(PlayGamesLoadScores::scoreGameModeAnterior.has_value());
    wonGame(9847);
    show(1, 1);
    // The dash stands in until the answer arrives.
    EXPECT_EQ(textOf(std::string(kModeRow) + "TextScoreValue"), "-");
    settle();
    EXPECT_FALSE(shown(std::string(kModeRow) + "ImageLoad"));
    EXPECT_EQ(textOf(std::string(kModeRow) + "TextScoreValue"), "1");
    // The rank depends on the other rows of the local board, so it is looked up there by the
    // player's id instead of being written out.
    const auto rows = GameServices::boardRows(GPSID::leaderboard_easy);
    const auto mine = std::find_if(rows.begin(), rows.end(),
                                   [](const auto& r) { return r.userId == platform::gameservices::config::kPlayerId; });
    ASSERT_NE(mine, rows.end());
    EXPECT_EQ(textOf(std::string(kModeRow) + "TextScoreRank"), std::to_string(mine->rank));
}

// The wait marker moves while an answer is awaited; one that never comes (a refused
// report answers nobody) stops it after a while, and the labels keep what they had.
TEST_F(CanvasFinishNumbersTest, TheWaitMarkerMovesAndStopsWhenNoAnswerComes) {
    ASSERT_TRUE(signIn());
    levels(1, 20);
    // Set before show(), which is what sends the reports.
    GameServices::setFailReports(true);
    wonGame(100);
    show(1, 3);
    const auto* marker = at(std::string(kModeRow) + "ImageLoad")->getComponent<screens::WaitMarker>();
    ASSERT_NE(marker, nullptr);
    // Sets keep only distinct values, so their sizes tell how many different dots were lit and how
    // many shades one dot went through.
    std::set<int> lit;
    std::set<float> alphas;
    // Sampled once per step of the marker, twenty times, so that the light visits all its dots at
    // least once.
    for (int i = 0; i < 20; ++i) {
        loop->runFor(screens::WaitMarker::kStepSeconds);
        lit.insert(marker->litDot());
        // Follows the same first dot throughout. Its alpha has to take at least three values, so a
        // plain on and off blink would not pass.
        alphas.insert(marker->dots().front().get()->color.a);
    }
    EXPECT_GE(lit.size(), static_cast<std::size_t>(screens::WaitMarker::kDots)) << "the lit dot goes round";
    EXPECT_GT(alphas.size(), 2u) << "a dot's shade changes as it goes";
    EXPECT_TRUE(shown(std::string(kModeRow) + "ImageLoad"));
    // Just past the longest wait for an answer. The margin keeps the check clear of the exact
    // moment the marker is taken down.
    runUntil(CanvasFinishNumbers::kAnswerWaitSeconds + 0.1);
    for (const char* row : {kModeRow, kGlobalRow}) {
        EXPECT_FALSE(shown(std::string(row) + "ImageLoad")) << row;
        // No entry was loaded before, so what the labels keep is the dash.
        EXPECT_EQ(textOf(std::string(row) + "TextScoreValue"), "-") << row;
    }
    // The switch belongs to the service and not to the screen, so it is turned back before other
    // tests report.
    GameServices::setFailReports(false);
}

TEST_F(CanvasFinishNumbersTest, TheServicesAnswersUpdateTheBoardsAfterTheReports) {
    ASSERT_TRUE(signIn());
    levels(1, 20);
    reportNow(2, GPSID::leaderboard_easy);
    reportNow(20000, GPSID::leaderboard_global);
    loadPreviousEntries();
    // The old entry is copied before the win, because its rank is needed at the end, after the
    // answers.
    const ScoreEntry modeBefore = PlayGamesLoadScores::scoreGameModeAnterior.value();
    wonGame(9847);
    show(1, 3);
    EXPECT_EQ(textOf(std::string(kModeRow) + "TextScoreValue"), "2");
    EXPECT_EQ(textOf(std::string(kGlobalRow) + "TextScoreValue"), "20,000");
    settle();
    EXPECT_EQ(textOf(std::string(kModeRow) + "TextScoreValue"), "3");
    // The running total: 20,000 on the board plus the 9,847 just won.
    EXPECT_EQ(textOf(std::string(kGlobalRow) + "TextScoreValue"), "29,847");
    EXPECT_TRUE(shown(std::string(kModeRow) + "ImageValueUp"));
    EXPECT_TRUE(shown(std::string(kGlobalRow) + "ImageValueUp"));
    EXPECT_FALSE(shown(std::string(kModeRow) + "ImageLoad"));
    EXPECT_FALSE(shown(std::string(kGlobalRow) + "ImageLoad"));
    const auto rows = GameServices::boardRows(GPSID::leaderboard_easy);
    // Finds the row by the value just reported, level 3.
    const auto mine = std::find_if(rows.begin(), rows.end(), [](const auto& s) { return s.value == 3; });
    ASSERT_NE(mine, rows.end());
    EXPECT_EQ(textOf(std::string(kModeRow) + "TextScoreRank"), std::to_string(mine->rank));
    // The new rank depends on the other rows, so the arrow is expected only if the number really
    // became smaller, not simply because the score went up.
    EXPECT_EQ(shown(std::string(kModeRow) + "ImageRankUp"), mine->rank < modeBefore.rank);
}

// The report outlives the screen. Its answer arrives when the labels are gone and must not touch
// them, while the score itself still reaches the board.
TEST_F(CanvasFinishNumbersTest, AnAnswerAfterTheScreenHasGoneIsDropped) {
    ASSERT_TRUE(signIn());
    levels(1, 20);
    reportNow(2, GPSID::leaderboard_easy);
    loadPreviousEntries();
    wonGame(100);
    show(1, 3);
    // Leaves before settle(), so the answers are still on their way when the canvas goes.
    leave();
    settle();
    EXPECT_EQ(GameServices::bestScore(GPSID::leaderboard_easy), std::optional<std::int64_t>(3));
    EXPECT_EQ(scene().find("Canvas"), nullptr);
}

// --- Labels ---------------------------------------------------------------------------

// The points card leaves no half of it empty: beside the coin pack while it is up, the
// points and the time move to the card's middle once the pack is hidden (after the burst,
// or from the start when no coins are due), and the divider goes with the pack.
TEST_F(CanvasFinishNumbersTest, ThePointsCardCentresThePointsOnceThePackIsGone) {
    levels(1, 20);
    // When to look and whether the pack should still be up. 0.5 s is before the first coin leaves,
    // 2.5 s is after the pack has gone.
    struct Case {
        const char* why;
        int points;
        double at;
        bool pack;
    };
    const Case cases[] = {
        {"coins due, before the burst", 2, 0.5, true},
        {"coins due, after the burst", 2, 2.5, false},
        {"no coins due", 1, 0.5, false},
    };
    // Looks the object up and measures it again on each call, as the points move when the pack is
    // hidden.
    auto centreX = [](const char* path) {
        const engine::Rect r = at(path)->worldRect();
        return r.x + r.w / 2;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        wonGame(c.points);
        show();
        runUntil(c.at);
        // The position checks below depend on the pack's state, so a wrong state ends the test
        // here.
        ASSERT_EQ(shown(kPack), c.pack);
        const float card = centreX("Canvas/PanelPoints");
        const float divider = centreX("Canvas/PanelPoints/Divider");
        EXPECT_EQ(shown("Canvas/PanelPoints/Divider"), c.pack);
        for (const char* part : {"Canvas/PanelPoints/TextPointsTitle", "Canvas/PanelPoints/TextPunts"}) {
            if (c.pack)
                EXPECT_LT(centreX(part), divider) << part << ": beside the pack";
            else
                EXPECT_NEAR(centreX(part), card, 1) << part << ": in the middle";
        }
        // The clock and the time stay under the points.
        const float points = centreX("Canvas/PanelPoints/TextPunts");
        // The clock's centre and the left edge of the time lie left of the points' centre, with
        // the time starting right of the clock's centre. The pair therefore has to move along when
        // the points do.
        EXPECT_LT(centreX("Canvas/PanelPoints/ImageClock"), points);
        EXPECT_GT(at("Canvas/PanelPoints/TextTemps")->worldRect().x, centreX("Canvas/PanelPoints/ImageClock"));
        EXPECT_LT(at("Canvas/PanelPoints/TextTemps")->worldRect().x, points);
        leave();
    }
}

// The six numbers stay on one line, the widest deal too: no number is left alone on a
// second line.
TEST_F(CanvasFinishNumbersTest, TheNumbersStayOnOneLine) {
    levels(1, 20);
    // A deal is the objective after the x, then the six numbers, separated by semicolons. The
    // second one is wider: with a space after each number it makes 16 characters against 14.
    for (const char* deal : {"1 x 306;100;2;3;5;7;8", "1 x 899;100;75;50;9;8;7"}) {
        SCOPED_TRACE(deal);
        wonGame(10448, 13076, deal, "100 + 2 = 102\n");
        show();
        loop->frame();
        engine::ui::Text* numbers = label("Canvas/PanelPuzzle/TextCifras");
        ASSERT_NE(numbers, nullptr);
        // Without wrapping a line that is too long would run over the edge, so the width check
        // below is needed too.
        EXPECT_FALSE(numbers->wrap);
        EXPECT_EQ(numbers->text.find('\n'), std::string::npos);
        // As the label's fitting estimates the widest characters, the line is within its width.
        const float line =
            static_cast<float>(numbers->text.size()) * screens::ui::FitText::kAdvance * numbers->fontSize;
        // The width is estimated as characters times advance times font size, so a smaller font is
        // what makes a wide deal fit. Half a unit allows for float rounding.
        EXPECT_LE(line, numbers->gameObject()->rectSize().x + 0.5f);
        leave();
    }
}

TEST_F(CanvasFinishNumbersTest, ThePuzzleTheLinesAndThePointsAreShown) {
    levels(1, 20);
    wonGame(10448, 13076, "1 x 306;100;2;3;5;7;8", "100 + 2 = 102\n102 * 3 = 306\n");
    show();
    EXPECT_EQ(textOf("Canvas/PanelPuzzle/TextObjectiu"), "306");
    // Each number is followed by a space, the last one included, so the trailing space belongs to
    // the expected text.
    EXPECT_EQ(textOf("Canvas/PanelPuzzle/TextCifras"), "100 2 3 5 7 8 ");
    // The stored lines use an asterisk for times, and the screen puts the multiplication sign in
    // its place.
    EXPECT_EQ(textOf("Canvas/PanelPuzzle/TextUserAnswer"), "100 + 2 = 102\n102 \u00D7 3 = 306\n")
        << "the signs as the sign buttons show them";
    EXPECT_EQ(textOf("Canvas/PanelPoints/TextPunts"), "10,448");
}

struct FormatCase {
    const char* language;
    int value;
    const char* text;
};
// Covers the edges of grouping: three digits take no separator, a minus sign does not count as a
// digit, and 2,147,483,647 is the largest 32-bit integer.
const FormatCase kFormats[] = {
    {"en", 1234, "1,234"},   {"ca", 1234, "1.234"}, {"es", 1234567, "1.234.567"},
    {"en", 999, "999"},      {"ru", 999, "999"},    {"en", -1234567, "-1,234,567"},
    {"de", -1000, "-1.000"}, {"en", 0, "0"},        {"en", 2147483647, "2,147,483,647"},
};

TEST_F(CanvasFinishNumbersTest, PointsAreGroupedWithCommasInEnglishAndDotsOtherwise) {
    levels(1, 20);
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.value));
        // Changing the stored language is enough, as both the label and numberText() follow it in
        // the checks below.
        engine::Prefs::setString("IDIOMA", c.language);
        wonGame(c.value);
        show();
        EXPECT_EQ(textOf("Canvas/PanelPoints/TextPunts"), c.text);
        // The label and the static function must agree, so the formatting has one source.
        EXPECT_EQ(CanvasFinishNumbers::numberText(c.value), c.text);
    }
}

struct TimeCase {
    float stored; // the elapsed-time value
    double seconds; // the play time it stands for
};
const TimeCase kTimes[] = {
    {1051, 0.49}, // half a second of play: the first second counted, 51 hundredths left of it
    {3001, 2.99}, // the third second counted, one hundredth left of it
    {5000, 5.0}, // five seconds counted, none left: exactly five
    {13076, 12.24}, {1099, 0.01}, {0, 0}, {201050, 200.5}, // past the run-out the clock stops counting
};

TEST_F(CanvasFinishNumbersTest, TheTimeIsThePlayTimeInSecondsAndHundredths) {
    // The conversion is static and needs no screen, so it is checked on its own before the labels.
    for (const TimeCase& c : kTimes)
        EXPECT_NEAR(CanvasFinishNumbers::elapsedSeconds(c.stored), c.seconds, 1e-9) << c.stored;
    levels(1, 20);
    struct Shown {
        const char* language;
        const char* device;
        const char* text;
    };
    // The game's language decides the decimal sign, not the device's.
    for (const Shown d : {Shown{"en", "de", "0.49\""}, Shown{"de", "en", "0,49\""}, Shown{"ru", "en", "0,49\""},
                          Shown{"hu", "en", "0,49\""}}) {
        SCOPED_TRACE(d.language);
        engine::Prefs::setString("IDIOMA", d.language);
        // The device is given a language with the other decimal sign, so a label that followed the
        // device would show the wrong one.
        engine::AppInfo::setSystemLanguage(d.device);
        wonGame(100, 1051);
        show();
        EXPECT_EQ(textOf("Canvas/PanelPoints/TextTemps"), d.text);
    }
    engine::AppInfo::setSystemLanguage("");
    // English again, as the last check expects a decimal point.
    engine::Prefs::setString("IDIOMA", "en");

    // The game screen hands over the time it measured, which goes on past the run-out.
    wonGame(100, 201050);
    // loadResults() is called here without show(), so the level is stored and the win recorded by
    // hand.
    engine::Prefs::setInt("LevelNumbers21", 1);
    // The record takes the time first and the points second, the reverse of wonGame().
    screens::WinRecord::last = screens::WinRecord::record(201050, 100);
    // Set before the scene loads, as the label is filled from it. 250.372 is cut to two decimals,
    // while the stored 201050 alone would give 200.50.
    screens::WinRecord::last->seconds = 250.372;
    loadResults();
    EXPECT_EQ(textOf("Canvas/PanelPoints/TextTemps"), "250.37\"");
    EXPECT_FLOAT_EQ(GamePref::getTime(), 201050) << "the stored value stays as the scoring took it";
}

struct TitleCase {
    int mode;
    const char* language;
    const char* modeTitle;
    const char* header;
    const char* picture;
};
// Of the four modes only mode 1 has a title of its own here. The others expect an empty text, but
// still a translated header and a picture.
const TitleCase kTitles[] = {
    {1, "en", "Numbers - Levels", "Result", "imageEasy"},
    {1, "es", "Números - Niveles", "Resultado", "imageEasy"},
    {2, "en", "", "Result", "imageMedium"},
    {3, "en", "", "Result", "ImageHard"},
    {4, "es", "", "Resultado", "ImageInsane"},
};

TEST_F(CanvasFinishNumbersTest, TheHeaderShowsTheResultTitleAndTheModesPicture) {
    // The cases go through all four modes, so each needs its level list before the first show.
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
        // Without this, a picture that failed to load would compare equal to an image left empty.
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(at("Canvas/ModeSuperior/ImageMode")->getComponent<engine::ui::Image>()->sprite, picture);
        EXPECT_EQ(results()->imageMode->sprite, picture);
    }
}

TEST_F(CanvasFinishNumbersTest, AModeWithoutAPictureLeavesTheHeaderAndTheShowGoesOn) {
    levels(1, 20);
    // Values on both sides of the range 1 to 4. None may stop the rest of the screen from being
    // filled.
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
        // The reward is still completed on leaving, which shows that the unknown mode did not cut
        // the show short.
        EXPECT_EQ(CoinsHelper::getCoins(), 10);
    }
}

TEST_F(CanvasFinishNumbersTest, TheBackgroundTakesTheModesColour) {
    levels(3, 20);
    wonGame(100);
    show(3, 2);
    loop->frame();
    const engine::Color orange = applib::ColorUtil::hexToColor("FF9800");
    // The colour has to reach all cameras, not just one of them.
    for (engine::Camera* cam : engine::Camera::allCameras())
        EXPECT_EQ(cam->backgroundColor, orange);
}

// --- Buttons --------------------------------------------------------------------------

TEST_F(CanvasFinishNumbersTest, NextOpensTheLevelScreenOfTheNextLevel) {
    // The next button loads this scene by name, so it has to be registered before the tap.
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
    // Level 7 was won and the list has 30, so the level offered is 8.
    EXPECT_EQ(textOf("Canvas/CanvasLevel/ImageNumber/TextNumLevel"), "8");
    EXPECT_EQ(CoinsHelper::getCoins(), 10) << "leaving by next completes the reward";
}

TEST_F(CanvasFinishNumbersTest, ShareCopiesTheInvitationWithTheProductName) {
    levels(1, 20);
    wonGame(4321);
    show();
    // Emptied first, so that the text read back can come only from the tap.
    engine::Clipboard::setText("");
    tap(at("Canvas/PanelButtons/ButtonShare"));
    const std::string shared = engine::Clipboard::text();
    // Finding the text at position 0 means that the invitation starts with it. What follows the
    // prefix is left open.
    EXPECT_EQ(shared.rfind("I play " + engine::AppInfo::productName() + ". Beat me! ", 0), 0u) << shared;
    EXPECT_EQ(shared.find("4321"), std::string::npos) << "the points are not in the text";
    // The points are looked for in their grouped form as well, as the label would show them.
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
        // A board id that is not in the table gives a text that matches no real title, so the
        // comparison below fails visibly.
        for (const auto& b : platform::gameservices::config::kBoards)
            if (b.id == id)
                return std::string(b.title);
        return std::string("<no board>");
    };
    // A button and the title of the screen it must open. The row's button follows the mode being
    // played, here 2, so it leads to the medium board.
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
        // Each screen is closed before the next button is tapped, and the empty title confirms
        // that it has gone.
        tap(scene().findPath("GameServicesScreen/Panel/ButtonClose"));
        loop->runFrames(2);
        EXPECT_EQ(openScreenTitle(), "");
    }
}

// The same button that opens a board when signed in has to begin a sign-in when no player is
// there.
TEST_F(CanvasFinishNumbersTest, SignedOutTheBoardButtonStartsASignIn) {
    activate();
    levels(1, 20);
    wonGame(100);
    show();
    settle();
    // Makes sure that activate() and the show did not sign the player in, so the change below is
    // the button's doing.
    ASSERT_FALSE(GameServices::isAuthenticated());
    tap(at("Canvas/PanelBoards/RowMode/ButtonLeaderBoard"));
    // The sign-in finishes some time after the tap, so its result is read only once things have
    // settled.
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
    // A known mode replaces the old text, even with an empty title. Mode 5 lies past the pictures,
    // so the text stays as it was and no picture is set.
    const Case kCases[] = {{1, "Numbers - Levels", true}, {2, "", true}, {4, "", true}, {5, "old", false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.mode);
        engine::Prefs::setInt("game_mode", c.mode);
        // Filled in by the builder passed to load(), which captures it by reference, and read once
        // the scene is up.
        ModeSuperior* header = nullptr;
        load("Header", [&header](engine::Scene&) {
            engine::GameObject* o = engine::GameObject::create("Header");
            header = o->addComponent<ModeSuperior>();
            // Starts without a sprite, so one found after the frame was put there by the header.
            header->imageMode = o->addComponent<engine::ui::Image>();
            engine::GameObject* title = engine::GameObject::create("Title", o);
            header->textMode = title->addComponent<engine::ui::Text>();
            header->textMode->text = "old";
            // Indexed by the mode number. Modes start at 1, so slot 0 is an unused null.
            header->imagesMode = {nullptr, engine::Sprite::load("imageEasy"), engine::Sprite::load("imageMedium"),
                                  engine::Sprite::load("ImageHard"), engine::Sprite::load("ImageInsane")};
        });
        // The header fills itself at its start, so nothing has changed until a frame has run.
        loop->frame();
        EXPECT_EQ(header->textMode->text, c.title);
        EXPECT_EQ(header->imageMode->sprite != nullptr, c.picture);
    }
}

} // namespace
