/*
 * Tests how scores are sent and how a player's entry is loaded back. A submit to the global board
 * sends a running total built from the earlier entry, the new points and a total known to this
 * device, while a mode board gets the bare number; an accepted report is followed by a reload,
 * whose entry reaches the callback. Entries and known total are shared static or stored state, so
 * table-driven tests set them anew for each case. Calls only queue work: results are read after
 * settle or a timed run of the loop.
 */
#include "services/PlayGamesLoadScores.h"

#include "ServicesFixture.h"

#include <climits>
#include <vector>

namespace {

using services::OptionalScore;

// Builds an earlier entry for the tests to plant. The rank is filler; no test reads it back from
// an entry made here.
services::ScoreEntry entry(std::int64_t value, std::int32_t rank = 3) {
    services::ScoreEntry e;
    e.value = value;
    e.rank = rank;
    return e;
}

class PlayGamesLoadScoresTest : public ServicesFixture {
protected:
    // A callback that records every call.
    services::ScoreCallback recorder() {
        // The callback writes into the fixture, so results pile up across submits until a test
        // clears them.
        return [this](const OptionalScore& s) { calls.push_back(s); };
    }
    // The player's entry as the board holds it now (a fresh load).
    OptionalScore reload(std::string_view board) {
        // Starts out absent, so a callback that never comes and a callback without an entry both
        // return nullopt. The lambda holds a reference to this local, which is why the loop must
        // settle before the function returns.
        OptionalScore out;
        PlayGamesLoadScores::loadScoreGoogle(board, [&](const OptionalScore& s) { out = s; });
        settle();
        return out;
    }
    std::vector<OptionalScore> calls;
};

// The expected global value is the larger of entry plus points and the known total, held at
// INT_MAX. With entry 5000 and 120 points that is 5120; a known total of 9000 wins over it, one of
// 5100 does not. Without an entry the points stand alone unless the known total is higher.
TEST_F(PlayGamesLoadScoresTest, TheGlobalBoardReceivesARunningTotal) {
    struct Case {
        const char* why;
        int points;
        std::string_view board;
        std::optional<std::int64_t> previousGlobal;
        std::optional<std::int64_t> previousMode;
        std::int64_t sent;
        // False means the request is still sent and logged, but the board is refused and no
        // callback comes.
        bool taken = true; // a board the services know
        int knownTotal = 0; // what this device knows the global total to be
    };
    const Case cases[] = {
        {"global with a previous entry", 120, GPSID::leaderboard_global, 5000, std::nullopt, 5120},
        {"global without one", 120, GPSID::leaderboard_global, std::nullopt, std::nullopt, 120},
        {"a mode board takes the number unchanged", 37, GPSID::leaderboard_medium, 5000, 99, 37},
        {"a global id with blanks is not the global board", 120, " T6LB00000000000005", 5000, std::nullopt, 120, false},
        {"the total stops at the 32-bit limit instead of wrapping", 15000, GPSID::leaderboard_global, INT_MAX - 100,
         std::nullopt, INT_MAX},
        {"an entry beyond 32 bits counts as the limit", 10, GPSID::leaderboard_global, std::int64_t{INT_MAX} + 5,
         std::nullopt, INT_MAX},
        {"a known total above the entry plus the points is sent instead", 120, GPSID::leaderboard_global, 5000,
         std::nullopt, 9000, true, 9000},
        {"without an entry the known total keeps points won signed out", 120, GPSID::leaderboard_global, std::nullopt,
         std::nullopt, 5620, true, 5620},
        {"a known total below the entry plus the points changes nothing", 120, GPSID::leaderboard_global, 5000,
         std::nullopt, 5120, true, 5100},
        {"a mode board ignores the known total", 37, GPSID::leaderboard_medium, 5000, 99, 37, true, 9000},
    };
    ASSERT_TRUE(signIn());
    int n = 0;
    for (const Case& c : cases) {
        // A board keeps its best score, so each case needs its own store. On a shared one the 5120
        // of the first case would hide the 120 of the second.
        GameServices::activate(dir / ("case" + std::to_string(++n) + ".sqlite"));
        PlayGamesLoadScores::scoreGlobalAnterior =
            c.previousGlobal ? OptionalScore(entry(*c.previousGlobal)) : std::nullopt;
        PlayGamesLoadScores::scoreGameModeAnterior =
            c.previousMode ? OptionalScore(entry(*c.previousMode)) : std::nullopt;
        // Written for each case, zero included, because the reload after an earlier global report
        // raises the stored total. A leftover 5120 would be sent in place of the second case's
        // 120.
        engine::Prefs::setInt(PlayGamesLoadScores::kKnownTotal, c.knownTotal);
        calls.clear();
        const std::string sentLine =
            "[game services] reportScore " + std::to_string(c.sent) + " to " + std::string(c.board);
        // Two cases can send the same text, such as 5120 to the global board, so the count is
        // compared with the one taken before the submit.
        const int sentBefore = logCount(sentLine);
        // The request log is on only around the submit and its settle; the line checked below is
        // written by the services only while it is on.
        GameServices::setDebugLogEnabled(true);
        PlayGamesLoadScores::GooglePlayPujarResultat(c.points, c.board, recorder());
        settle();
        GameServices::setDebugLogEnabled(false);
        EXPECT_EQ(logCount(sentLine) - sentBefore, 1) << c.why;
        if (c.taken) {
            EXPECT_EQ(GameServices::bestScore(c.board), c.sent) << c.why;
            // One call proves that the callback waits for the reload and is not also run when the
            // report is accepted.
            ASSERT_EQ(calls.size(), 1u) << c.why << ": once, after the reload";
            ASSERT_TRUE(calls[0]) << c.why;
            EXPECT_EQ(calls[0]->value, c.sent) << c.why;
            EXPECT_EQ(calls[0]->leaderboardId, c.board) << c.why;
        } else {
            EXPECT_TRUE(calls.empty()) << c.why << ": the services know no such board and refuse it";
        }
    }
}

TEST_F(PlayGamesLoadScoresTest, TheReloadCarriesTheRankOnTheBoard) {
    ASSERT_TRUE(signIn());
    // The global rivals sit at 6,000,000, 2,400,000, 800,000, ...: 1,000,000 is third.
    PlayGamesLoadScores::GooglePlayPujarResultat(1'000'000, GPSID::leaderboard_global, recorder());
    settle();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_TRUE(calls[0]);
    EXPECT_EQ(calls[0]->rank, 3);

    // A lower report is taken but the board keeps the best, and the reload says so.
    calls.clear();
    // With the record cleared above, the size check counts this second report alone.
    PlayGamesLoadScores::GooglePlayPujarResultat(5, GPSID::leaderboard_global, recorder());
    settle();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]->value, 1'000'000);
}

// Submitting differs from loading here: a load answers with an absent entry when it fails, but a
// failed submit stays silent. Code that waits for a submit's callback must therefore cope with it
// never coming.
TEST_F(PlayGamesLoadScoresTest, ARefusedSubmitNeverCallsBack) {
    struct Case {
        const char* why;
        bool signedIn;
        bool failReports;
    };
    const Case cases[] = {
        {"signed out", false, false},
        {"the report fails", true, true},
    };
    for (const Case& c : cases) {
        // Drops the session of the case before, so the signed-out row really starts signed out;
        // activate then opens the store without signing in.
        GameServices::reset();
        activate();
        if (c.signedIn) {
            ASSERT_TRUE(signIn());
        }
        GameServices::setFailReports(c.failReports);
        calls.clear();
        PlayGamesLoadScores::GooglePlayPujarResultat(7, GPSID::leaderboard_easy, recorder());
        PlayGamesLoadScores::GooglePlayPujarResultat(700, GPSID::leaderboard_global, recorder());
        // Runs the loop for a fixed three seconds, so that a callback arriving late would still be
        // caught.
        loop->runFor(3);
        EXPECT_TRUE(calls.empty()) << c.why;
        EXPECT_EQ(GameServices::bestScore(GPSID::leaderboard_easy), std::nullopt) << c.why;
    }
}

// Whatever the outcome, a load calls back exactly once; a failed load, a signed-out player and an
// empty board all look the same to the callback, an absent entry.
TEST_F(PlayGamesLoadScoresTest, ALoadCallsBackOnceWithThePlayersEntryOrNone) {
    struct Case {
        const char* why;
        bool signedIn;
        bool failLoads;
        bool hasScore;
        bool present;
    };
    const Case cases[] = {
        {"an entry", true, false, true, true},
        {"no score on the board", true, false, false, false},
        {"the load fails", true, true, true, false},
        {"signed out", false, false, true, false},
    };
    for (const Case& c : cases) {
        GameServices::reset();
        // Without this the 25 stored by the first case would still be there for the row that
        // expects no score.
        std::filesystem::remove(storePath());
        // Signs in even for the signed-out row, because its 25 must first be reported; the
        // sign-out comes afterwards. That way the row shows that an entry on the board is still
        // withheld.
        ASSERT_TRUE(signIn());
        if (c.hasScore) {
            // An empty callback is allowed: the report goes out and nobody is told.
            PlayGamesLoadScores::GooglePlayPujarResultat(25, GPSID::leaderboard_insane, {});
            settle();
        }
        if (!c.signedIn)
            GameServices::signOut();
        // Set only after the report has settled, so the failure hits the load under test and not
        // the reload that belongs to the report.
        GameServices::setFailLoads(c.failLoads);
        calls.clear();
        PlayGamesLoadScores::loadScoreGoogle(GPSID::leaderboard_insane, recorder());
        loop->runFor(2);
        ASSERT_EQ(calls.size(), 1u) << c.why;
        EXPECT_EQ(calls[0].has_value(), c.present) << c.why;
        if (c.present) {
            EXPECT_EQ(calls[0]->value, 25) << c.why;
            EXPECT_EQ(calls[0]->rank, 4) << c.why << ": below Nil 300, Pau 130 and Lucia 50";
        }
        GameServices::setFailLoads(false);
    }
}

// Follows the static entries over two games. The mode entry is dropped at each start, since the
// mode may have changed, while the global entry stays until something replaces it.
TEST_F(PlayGamesLoadScoresTest, AGameRemembersTheEntriesItStartedWith) {
    ASSERT_TRUE(signIn());
    engine::Prefs::setInt("game_mode", 2);
    PlayGamesLoadScores::GooglePlayPujarResultat(12, GPSID::leaderboard_medium, {});
    PlayGamesLoadScores::GooglePlayPujarResultat(9000, GPSID::leaderboard_global, {});
    settle();

    // A game starts, as the game screen does it.
    PlayGamesLoadScores::scoreGameModeAnterior = entry(1);
    // The entry planted just before makes the clearing visible; without it the check below would
    // pass on a field that was already empty.
    PlayGamesLoadScores::initializeScoreGameMode();
    EXPECT_FALSE(PlayGamesLoadScores::scoreGameModeAnterior);
    // Both loads are under way together, and each setter fills its own field, so the order of the
    // answers does not matter.
    PlayGamesLoadScores::loadScoreGoogle(services::PlayGames::getLeaderBoardIdGlobal(),
                                         PlayGamesLoadScores::setScoreGlobal);
    PlayGamesLoadScores::loadScoreGoogle(services::PlayGames::getLeaderBoardId(),
                                         PlayGamesLoadScores::setScoreGameMode);
    settle();
    ASSERT_TRUE(PlayGamesLoadScores::scoreGlobalAnterior);
    ASSERT_TRUE(PlayGamesLoadScores::scoreGameModeAnterior);
    EXPECT_EQ(PlayGamesLoadScores::scoreGlobalAnterior->value, 9000);
    EXPECT_EQ(PlayGamesLoadScores::scoreGameModeAnterior->value, 12);

    // The next game starts with its loads failing: the global entry of the earlier game
    // stays, the mode entry is gone.
    GameServices::setFailLoads(true);
    PlayGamesLoadScores::initializeScoreGameMode();
    // The wrapper passes on present entries only. Handing setScoreGlobal over directly would let
    // the failed load's absent entry erase the 9000, as the last step of this test shows.
    PlayGamesLoadScores::loadScoreGoogle(services::PlayGames::getLeaderBoardIdGlobal(), [](const OptionalScore& s) {
        if (s)
            PlayGamesLoadScores::setScoreGlobal(s);
    });
    settle();
    EXPECT_FALSE(PlayGamesLoadScores::scoreGameModeAnterior);
    ASSERT_TRUE(PlayGamesLoadScores::scoreGlobalAnterior);
    EXPECT_EQ(PlayGamesLoadScores::scoreGlobalAnterior->value, 9000);

    // An absent entry is a value like any other.
    PlayGamesLoadScores::setScoreGlobal(std::nullopt);
    EXPECT_FALSE(PlayGamesLoadScores::scoreGlobalAnterior);
}

// Both submits are queued before either is answered, and each must reach its own board and
// callback. The mode board gets the level, 7, unchanged; the global board gets 5000 + 9500 =
// 14500.
TEST_F(PlayGamesLoadScoresTest, AWinReportsAndReloadsBothBoards) {
    ASSERT_TRUE(signIn());
    engine::Prefs::setInt("game_mode", 2);
    PlayGamesLoadScores::scoreGlobalAnterior = entry(5000, 7);
    // Two layers of optional: the outer one tells whether the callback ran, the inner one whether
    // it brought an entry.
    std::optional<OptionalScore> mode, global;
    // As the results screen does after winning level 7 with 9500 points.
    PlayGamesLoadScores::GooglePlayPujarResultat(7, services::PlayGames::getLeaderBoardId(),
                                                 [&](const OptionalScore& s) { mode = s; });
    PlayGamesLoadScores::GooglePlayPujarResultat(9500, services::PlayGames::getLeaderBoardIdGlobal(),
                                                 [&](const OptionalScore& s) { global = s; });
    settle();
    ASSERT_TRUE(mode && *mode);
    ASSERT_TRUE(global && *global);
    EXPECT_EQ((*mode)->value, 7);
    EXPECT_EQ((*global)->value, 14500);
    EXPECT_EQ(reload(GPSID::leaderboard_global)->value, 14500);
}

TEST_F(PlayGamesLoadScoresTest, GlobalEntriesRaiseTheKnownTotalAndNeverLowerIt) {
    ASSERT_TRUE(signIn());
    EXPECT_EQ(PlayGamesLoadScores::getKnownTotal(), 0);
    PlayGamesLoadScores::GooglePlayPujarResultat(25, GPSID::leaderboard_insane, {});
    settle();
    // The reload helper loads the entry a second time, so neither the report nor a plain load of a
    // mode board may touch the known total.
    EXPECT_EQ(reload(GPSID::leaderboard_insane)->value, 25);
    EXPECT_EQ(PlayGamesLoadScores::getKnownTotal(), 0) << "a mode board's entry is no total";

    // The board's own reload after a report is an entry like any other.
    PlayGamesLoadScores::GooglePlayPujarResultat(8000, GPSID::leaderboard_global, {});
    settle();
    EXPECT_EQ(PlayGamesLoadScores::getKnownTotal(), 8000);

    engine::Prefs::setInt(PlayGamesLoadScores::kKnownTotal, 9500); // wins stored signed out
    // The load still returns the board's own 8000; only the stored total keeps the higher 9500.
    EXPECT_EQ(reload(GPSID::leaderboard_global)->value, 8000);
    EXPECT_EQ(PlayGamesLoadScores::getKnownTotal(), 9500) << "a lower board value does not lower it";

    // Takes a 64-bit value but stores a 32-bit one, so anything above INT_MAX is cut to it before
    // storing.
    PlayGamesLoadScores::raiseKnownTotal(std::int64_t{INT_MAX} + 7);
    EXPECT_EQ(PlayGamesLoadScores::getKnownTotal(), INT_MAX);
}

// Points of zero or below leave the total as it was. INT_MAX - 10 plus 15000 does not fit an int,
// so the result has to be limited without wrapping to a negative number.
TEST_F(PlayGamesLoadScoresTest, AWinRaisesTheKnownTotalUpToThe32BitLimit) {
    struct Case {
        const char* why;
        int before;
        int points;
        int after;
    };
    const Case cases[] = {
        {"points add", 5000, 120, 5120},
        {"no points, nothing", 5000, 0, 5000},
        {"negative points never lower it", 5000, -300, 5000},
        {"stops at the limit", INT_MAX - 10, 15000, INT_MAX},
    };
    for (const Case& c : cases) {
        engine::Prefs::setInt(PlayGamesLoadScores::kKnownTotal, c.before);
        PlayGamesLoadScores::addToKnownTotal(c.points);
        EXPECT_EQ(PlayGamesLoadScores::getKnownTotal(), c.after) << c.why;
    }
}

} // namespace
