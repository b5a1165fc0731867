/*
 * Exercises the static GameServices interface from sign-in through scores, ranks and achievements
 * to its SQLite file. Requests answer through callbacks while the loop runs; helpers such as
 * signIn() and report() hand the answer straight back, while tests that pass their own callback
 * call settle() or runFor() to let it arrive. The service's state is shared, so a test that needs
 * another store calls reset(), then activate(), and signs in again because a reset drops the
 * session. Many expected values are taken from the cfg tables, whose order matters wherever a test
 * indexes them.
 */
#include "gameservices/GameServicesFixture.h"

#include <climits>
#include <sqlite3.h>
#include <vector>

namespace {

using namespace gameservicestest;
using gs::GameServices;
using gs::LeaderboardCollection;
using gs::LeaderboardStart;
using gs::ResponseStatus;

// The rivals of this board are read best first, so expected ranks can be worked out from an index
// into them.
const cfg::Board& easyBoard() { return cfg::kBoards[0]; }

// ---- sign-in -------------------------------------------------------------------------

TEST_F(GameServicesTest, SignInAnswersOnceAfterTheDelayOnALaterFrame) {
    // Keeping every answer time, not just a flag, lets the size check below catch a callback that
    // fires twice.
    std::vector<std::int64_t> answeredAt;
    bool answer = false;
    GameServices::authenticate([&](bool ok) {
        answer = ok;
        answeredAt.push_back(engine::Time::unscaledTimeMicros());
    });
    EXPECT_TRUE(answeredAt.empty());
    EXPECT_FALSE(GameServices::isAuthenticated());
    // Stops 0.02 s short of the delay, where no answer may exist yet; the next 0.1 s ends 0.08 s
    // past it.
    loop->runFor(cfg::kAnswerDelaySeconds - 0.02);
    EXPECT_TRUE(answeredAt.empty());
    loop->runFor(0.1);
    ASSERT_EQ(answeredAt.size(), 1u);
    // The clock counts microseconds, so the delay in seconds is scaled by 1e6 before comparing.
    EXPECT_GE(answeredAt[0], static_cast<std::int64_t>(cfg::kAnswerDelaySeconds * 1e6));
    EXPECT_TRUE(answer);
    EXPECT_TRUE(GameServices::isAuthenticated());
    EXPECT_EQ(GameServices::playerName(), cfg::kPlayerName);
}

TEST_F(GameServicesTest, RefusedSignInSignsThePlayerOut) {
    // The player must be signed in first, otherwise the refusal below would have no session and no
    // name to clear.
    ASSERT_TRUE(signIn());
    GameServices::setRefuseSignIn(true);
    EXPECT_FALSE(signIn());
    EXPECT_FALSE(GameServices::isAuthenticated());
    EXPECT_EQ(GameServices::playerName(), "");
    GameServices::setRefuseSignIn(false);
    EXPECT_TRUE(signIn());
}

TEST_F(GameServicesTest, NothingWorksBeforeActivation) {
    // After a reset there is no open store until the next activate(), so requests answer false and
    // the store path is empty.
    GameServices::reset();
    EXPECT_FALSE(GameServices::isActivated());
    EXPECT_FALSE(signIn());
    EXPECT_EQ(report(10, cfg::leaderboard_easy), false);
    EXPECT_EQ(GameServices::storeFile(), "");
}

TEST_F(GameServicesTest, SignedOutReportsAreRefusedAndLoadsHoldNoEntry) {
    EXPECT_EQ(report(10, cfg::leaderboard_easy), false);
    EXPECT_EQ(increment(cfg::achievement_easy, 1), false);
    EXPECT_EQ(progress(cfg::achievement_50_levels, 100), false);
    // A signed-out load still answers; its status tells the caller why there is no entry.
    const auto loaded = loadPlayer(cfg::leaderboard_easy);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->status, ResponseStatus::NotAuthorized);
    EXPECT_FALSE(loaded->playerScore);
    // Signing in afterwards shows that the refused requests were dropped, not kept back and
    // applied once a player was there.
    ASSERT_TRUE(signIn());
    EXPECT_EQ(GameServices::bestScore(cfg::leaderboard_easy), std::nullopt);
    EXPECT_FALSE(GameServices::achievement(cfg::achievement_50_levels)->unlocked);
}

// ---- scores and ranks ----------------------------------------------------------------

TEST_F(GameServicesTest, ABoardKeepsTheBestScore) {
    ASSERT_TRUE(signIn());
    // True means the report was accepted, not that it improved anything: after 5, 3, 9, 9, -1 the
    // best runs 5, 5, 9, 9, 9.
    for (std::int64_t score : {5, 3, 9, 9, -1})
        EXPECT_EQ(report(score, cfg::leaderboard_medium), true) << score;
    EXPECT_EQ(GameServices::bestScore(cfg::leaderboard_medium), 9);
    // A board without a score gives nullopt, not 0, and a report to one board leaves the others
    // alone.
    EXPECT_EQ(GameServices::bestScore(cfg::leaderboard_easy), std::nullopt);
    EXPECT_EQ(report(5'000'000'000LL, cfg::leaderboard_global), true); // beyond 32 bits
    EXPECT_EQ(loadPlayer(cfg::leaderboard_global)->playerScore->value, 5'000'000'000LL);
}

TEST_F(GameServicesTest, ReportsToAnUnknownBoardAreRefused) {
    ASSERT_TRUE(signIn());
    EXPECT_EQ(report(5, "T6LB00000000000099"), false);
    EXPECT_EQ(report(5, std::string(" ") + std::string(cfg::leaderboard_easy)), false); // ids are exact
    // The load answers here too, with a status that sets an unknown board apart from a signed-out
    // player.
    const auto loaded = loadPlayer("T6LB00000000000099");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->status, ResponseStatus::UnknownLeaderboard);
}

// One placement on the easy board: the score reported is rivals[rival].value + offset, and why
// labels a failure.
struct RankCase {
    const char* why;
    int rival; // index into the easy board's rivals (best first)
    std::int64_t offset; // the player's score relative to that rival's
    // One plus the number of rivals strictly above the player. A point below the sixth rival
    // leaves six above, so 7; level with it leaves five above, so 6. The +1 rows need a gap of
    // more than one point to the next better rival, or the player would tie with that one too and
    // rank higher.
    std::int32_t rank;
};

// The rival table is configuration; the cases name places on it, not numbers.
const RankCase kRanks[] = {
    {"just under the last rival: last place", 5, -1, 7},
    {"level with the last rival: shares its rank", 5, 0, 6},
    {"just over the last rival: takes its place", 5, 1, 6},
    {"level with the third: shares third", 2, 0, 3},
    {"just over the third: third, the rival drops to fourth", 2, 1, 3},
    {"over the best: first", 0, 1, 1},
};

TEST_F(GameServicesTest, TheRankCountsRivalsWithAHigherScore) {
    for (const RankCase& c : kRanks) {
        SCOPED_TRACE(c.why);
        GameServices::reset();
        // Each row gets its own file, named by its index in kRanks. A board keeps its best score,
        // so with a shared store a high score from one row would hide a lower one from the next.
        GameServices::activate(dir / (std::string("rank-") + std::to_string(&c - kRanks) + ".sqlite"));
        ASSERT_TRUE(signIn());
        const std::int64_t score = easyBoard().rivals[c.rival].value + c.offset;
        ASSERT_EQ(report(score, cfg::leaderboard_easy), true);
        const auto loaded = loadPlayer(cfg::leaderboard_easy);
        ASSERT_TRUE(loaded && loaded->playerScore);
        EXPECT_EQ(loaded->playerScore->value, score);
        EXPECT_EQ(loaded->playerScore->rank, c.rank);
        EXPECT_EQ(loaded->playerScore->userId, cfg::kPlayerId);
        const auto rows = GameServices::boardRows(cfg::leaderboard_easy);
        // The player is listed among the rivals, adding exactly one row.
        ASSERT_EQ(rows.size(), easyBoard().rivals.size() + 1);
        // Checks neighbours: values may not rise, equal values share a rank, and a lower value
        // takes its position as rank. Values 9, 7, 7, 5 would rank 1, 2, 2, 4.
        for (std::size_t i = 1; i < rows.size(); ++i) {
            EXPECT_GE(rows[i - 1].value, rows[i].value);
            EXPECT_EQ(rows[i].rank, rows[i].value == rows[i - 1].value ? rows[i - 1].rank : std::int32_t(i + 1));
        }
    }
}

TEST_F(GameServicesTest, AnImprovedScoreClimbsTheBoard) {
    ASSERT_TRUE(signIn());
    // A score of 1 has to lie below all six rivals of this board, which gives the rank of 7
    // expected below.
    ASSERT_EQ(report(1, cfg::leaderboard_hard), true);
    const std::int32_t before = loadPlayer(cfg::leaderboard_hard)->playerScore->rank;
    // One point over the fourth rival leaves three ahead, hence rank 4. The index 2 must stay the
    // hard board's place in kBoards.
    ASSERT_EQ(report(cfg::kBoards[2].rivals[3].value + 1, cfg::leaderboard_hard), true);
    const std::int32_t after = loadPlayer(cfg::leaderboard_hard)->playerScore->rank;
    EXPECT_EQ(before, 7);
    EXPECT_EQ(after, 4);
}

TEST_F(GameServicesTest, LoadsPickRowsByStartCountAndCollection) {
    ASSERT_TRUE(signIn());
    const auto& rivals = easyBoard().rivals;
    // Having no score yet is not an error: the answer is valid and brings rows, but playerScore
    // stays empty.
    const auto noEntry = load(cfg::leaderboard_easy, LeaderboardStart::PlayerCentered, 2);
    ASSERT_TRUE(noEntry);
    EXPECT_TRUE(noEntry->valid());
    EXPECT_FALSE(noEntry->playerScore);
    ASSERT_EQ(noEntry->scores.size(), 2u); // no player entry: from the top
    EXPECT_EQ(noEntry->scores[0].userName, rivals[0].name);

    ASSERT_EQ(report(rivals[3].value + 1, cfg::leaderboard_easy), true); // fourth of seven
    // With room for a single row, centring must choose the player's own, identical to the entry
    // given in playerScore.
    const auto one = load(cfg::leaderboard_easy, LeaderboardStart::PlayerCentered, 1);
    ASSERT_EQ(one->scores.size(), 1u);
    EXPECT_EQ(one->scores[0], *one->playerScore);
    EXPECT_EQ(one->totalEntries, 7);

    // Three rows centred on rank 4 are ranks 3, 4 and 5, with the player in the middle.
    const auto three = load(cfg::leaderboard_easy, LeaderboardStart::PlayerCentered, 3);
    ASSERT_EQ(three->scores.size(), 3u);
    EXPECT_EQ(three->scores[0].rank, 3);
    EXPECT_EQ(three->scores[1].userId, cfg::kPlayerId);
    EXPECT_EQ(three->scores[2].rank, 5);

    const auto top = load(cfg::leaderboard_easy, LeaderboardStart::TopScores, 2);
    ASSERT_EQ(top->scores.size(), 2u);
    EXPECT_EQ(top->scores[0].userName, rivals[0].name);
    EXPECT_EQ(top->playerScore->rank, 4); // the player's entry comes whatever the rows

    // Asking for more rows than exist gives the whole board, six rivals and the player, without
    // padding.
    const auto all = load(cfg::leaderboard_easy, LeaderboardStart::PlayerCentered, 50);
    EXPECT_EQ(all->scores.size(), 7u);

    // The social collection leaves the rivals out, so the player is the one row in it.
    const auto social = load(cfg::leaderboard_easy, LeaderboardStart::TopScores, 5, LeaderboardCollection::Social);
    ASSERT_EQ(social->scores.size(), 1u);
    EXPECT_EQ(social->scores[0].userId, cfg::kPlayerId);
    EXPECT_EQ(social->playerScore->rank, 4); // the rank stays the public one
}

TEST_F(GameServicesTest, ALoadAskedAfterAReportInTheSameFrameSeesIt) {
    ASSERT_TRUE(signIn());
    std::vector<std::string> order;
    // The requests are made back to back with no frame between them, so the order vector shows
    // both the sequence of answers and what each load saw.
    GameServices::reportScore(42, cfg::leaderboard_easy, [&](bool ok) { order.push_back(ok ? "report" : "refused"); });
    GameServices::loadScores(cfg::leaderboard_easy, LeaderboardStart::PlayerCentered, 1, LeaderboardCollection::Public,
                             gs::LeaderboardTimeSpan::AllTime, [&](const gs::LeaderboardScoreData& d) {
                                 order.push_back("load " +
                                                 (d.playerScore ? std::to_string(d.playerScore->value) : "none"));
                             });
    // A second board checks that the pending report is visible on its own board and nowhere else.
    GameServices::loadScores(cfg::leaderboard_global, LeaderboardStart::PlayerCentered, 1,
                             LeaderboardCollection::Public, gs::LeaderboardTimeSpan::AllTime,
                             [&](const gs::LeaderboardScoreData& d) {
                                 order.push_back(std::string("global ") + (d.playerScore ? "entry" : "none"));
                             });
    // No callback may run inside the call that asked for it; all three wait for settle().
    EXPECT_TRUE(order.empty());
    settle();
    EXPECT_EQ(order, (std::vector<std::string>{"report", "load 42", "global none"}));
}

// ---- test switches -------------------------------------------------------------------

TEST_F(GameServicesTest, FailedReportsStoreNothingAndTheSwitchCountsWhenAsked) {
    ASSERT_TRUE(signIn());
    // A stored 7 gives the failed reports something to overwrite, so a leak of 70 or 700 would
    // show.
    ASSERT_EQ(report(7, cfg::leaderboard_easy), true);
    GameServices::setFailReports(true);
    EXPECT_EQ(report(70, cfg::leaderboard_easy), false);
    EXPECT_EQ(increment(cfg::achievement_easy, 1), false);
    EXPECT_EQ(progress(cfg::achievement_50_levels, 100), false);
    std::optional<bool> late;
    // Asked with the switch on and answered with it off, this report still fails: the switch is
    // read at the time of the call, not when the answer goes out.
    GameServices::reportScore(700, cfg::leaderboard_easy, [&](bool ok) { late = ok; });
    GameServices::setFailReports(false);
    settle();
    EXPECT_EQ(late, false);
    EXPECT_EQ(GameServices::bestScore(cfg::leaderboard_easy), 7);
    EXPECT_EQ(GameServices::achievement(cfg::achievement_easy)->currentSteps, 0);
    EXPECT_FALSE(GameServices::achievement(cfg::achievement_50_levels)->unlocked);
    // The same 70 that was refused before is accepted now, so a failure leaves nothing that blocks
    // a retry.
    EXPECT_EQ(report(70, cfg::leaderboard_easy), true);
}

TEST_F(GameServicesTest, FailedLoadsAnswerWithoutAnEntry) {
    ASSERT_TRUE(signIn());
    ASSERT_EQ(report(7, cfg::leaderboard_easy), true);
    GameServices::setFailLoads(true);
    // A failed load still calls back, with an error status and no rows, so a caller waiting on it
    // is not left hanging.
    const auto loaded = loadPlayer(cfg::leaderboard_easy);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->status, ResponseStatus::InternalError);
    EXPECT_FALSE(loaded->playerScore);
    EXPECT_TRUE(loaded->scores.empty());
    // Starts empty so that a callback with no achievements, which sets 0, differs from a callback
    // that never came.
    std::optional<std::size_t> achievementCount;
    GameServices::loadAchievements([&](const std::vector<gs::AchievementState>& a) { achievementCount = a.size(); });
    settle();
    EXPECT_EQ(achievementCount, 0u);
    GameServices::setFailLoads(false);
    // The failure hid the score without deleting it.
    EXPECT_EQ(loadPlayer(cfg::leaderboard_easy)->playerScore->value, 7);
}

TEST_F(GameServicesTest, ResetDropsAnswersStillOnTheirWay) {
    int calls = 0;
    GameServices::authenticate([&](bool) { ++calls; });
    // The sign-in is still waiting for its delay here, so the reset has to discard the callback
    // along with the session.
    GameServices::reset();
    // Gives an answer that wrongly survived the reset the time to arrive and be counted.
    settle();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(GameServices::isAuthenticated());
}

// ---- achievements --------------------------------------------------------------------

TEST_F(GameServicesTest, IncrementsAddStepsUpToTheTotal) {
    ASSERT_TRUE(signIn());
    const int total = cfg::kAchievements[1].totalSteps; // medium
    ASSERT_GT(total, 2);
    EXPECT_EQ(increment(cfg::achievement_medium, 1), true);
    EXPECT_EQ(increment(cfg::achievement_medium, 1), true);
    auto a = GameServices::achievement(cfg::achievement_medium);
    EXPECT_EQ(a->currentSteps, 2);
    EXPECT_FALSE(a->unlocked);
    // Two steps are in already, so this reaches total - 1, one short of unlocking. With a total of
    // 10 the count goes 2, 9, 10.
    EXPECT_EQ(increment(cfg::achievement_medium, total - 3), true);
    EXPECT_FALSE(GameServices::achievement(cfg::achievement_medium)->unlocked);
    EXPECT_EQ(increment(cfg::achievement_medium, 1), true);
    a = GameServices::achievement(cfg::achievement_medium);
    EXPECT_EQ(a->currentSteps, total);
    EXPECT_TRUE(a->unlocked);
    // Steps past the total are accepted but not added, so the count stays at the total.
    EXPECT_EQ(increment(cfg::achievement_medium, 1), true); // unlocked stays unlocked
    EXPECT_EQ(GameServices::achievement(cfg::achievement_medium)->currentSteps, total);
}

TEST_F(GameServicesTest, AHugeIncrementUnlocksWithoutWrapping) {
    ASSERT_TRUE(signIn());
    // Five steps come first so that adding INT_MAX goes beyond what an int can hold. The sum has
    // to stop at the total; a wrapped, negative count would leave the achievement locked.
    ASSERT_EQ(increment(cfg::achievement_insane, 5), true);
    EXPECT_EQ(increment(cfg::achievement_insane, INT_MAX), true);
    const auto a = GameServices::achievement(cfg::achievement_insane);
    EXPECT_TRUE(a->unlocked);
    EXPECT_EQ(a->currentSteps, a->totalSteps);
}

// One increment that must answer false, with why as the label shown on failure.
struct RefusedCase {
    const char* why;
    std::string_view id;
    int steps;
};
// Covers the three grounds for refusal: an achievement that does not count steps, a step count
// below one, and an id that is not configured.
const RefusedCase kRefusedIncrements[] = {
    {"a plain achievement has no steps", cfg::achievement_50_levels, 1},
    {"zero steps", cfg::achievement_easy, 0},
    {"negative steps", cfg::achievement_easy, -3},
    {"unknown achievement", "T6AC00000000000099", 1},
};

TEST_F(GameServicesTest, IncrementsThatCannotApplyAreRefused) {
    ASSERT_TRUE(signIn());
    for (const RefusedCase& c : kRefusedIncrements) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(increment(c.id, c.steps), false);
    }
    // Refusal also means no side effect: the steps are unchanged and the plain achievement is not
    // unlocked by the attempt.
    EXPECT_EQ(GameServices::achievement(cfg::achievement_easy)->currentSteps, 0);
    EXPECT_FALSE(GameServices::achievement(cfg::achievement_50_levels)->unlocked);
}

TEST_F(GameServicesTest, ProgressUnlocksAtAHundredAndNeverGoesBack) {
    ASSERT_TRUE(signIn());
    EXPECT_EQ(progress(cfg::achievement_200_levels, 50), true); // revealed only
    EXPECT_FALSE(GameServices::achievement(cfg::achievement_200_levels)->unlocked);
    EXPECT_EQ(progress(cfg::achievement_200_levels, 100), true);
    EXPECT_TRUE(GameServices::achievement(cfg::achievement_200_levels)->unlocked);
    EXPECT_EQ(progress(cfg::achievement_200_levels, 100), true); // reported again: still fine

    const int total = cfg::kAchievements[0].totalSteps; // easy, incremental
    // On an incremental achievement a percentage becomes steps: 50 of a total of 10 would set 5.
    EXPECT_EQ(progress(cfg::achievement_easy, 50), true);
    EXPECT_EQ(GameServices::achievement(cfg::achievement_easy)->currentSteps, total / 2);
    // Progress sets a level and does not add to it. With a total of 10 this would mean 1 step,
    // below the 5 already held, so it is accepted and changes nothing.
    EXPECT_EQ(progress(cfg::achievement_easy, 10), true);
    EXPECT_EQ(GameServices::achievement(cfg::achievement_easy)->currentSteps, total / 2);
    EXPECT_EQ(progress(cfg::achievement_easy, 100), true);
    EXPECT_TRUE(GameServices::achievement(cfg::achievement_easy)->unlocked);
    EXPECT_EQ(GameServices::achievement(cfg::achievement_easy)->currentSteps, total);

    EXPECT_EQ(progress(cfg::achievement_500_levels, -1), false);
    // NaN compares false with every number, so a check for values below zero alone would let it
    // through.
    EXPECT_EQ(progress(cfg::achievement_500_levels, std::nan("")), false);
    EXPECT_EQ(progress("T6AC00000000000099", 100), false);
}

TEST_F(GameServicesTest, LoadAchievementsListsAllNineInOrder) {
    ASSERT_TRUE(signIn());
    ASSERT_EQ(increment(cfg::achievement_hard, 3), true);
    std::vector<gs::AchievementState> loaded;
    GameServices::loadAchievements([&](const std::vector<gs::AchievementState>& a) { loaded = a; });
    settle();
    ASSERT_EQ(loaded.size(), 9u);
    // The list follows the order of the configuration, which the fixed indexes below depend on:
    // entry 2 counts steps, entry 4 does not.
    for (std::size_t i = 0; i < loaded.size(); ++i)
        EXPECT_EQ(loaded[i].id, cfg::kAchievements[i].id);
    EXPECT_EQ(loaded[2].currentSteps, 3);
    EXPECT_TRUE(loaded[2].incremental);
    EXPECT_FALSE(loaded[4].incremental);
}

// ---- the store -----------------------------------------------------------------------

TEST_F(GameServicesTest, EverythingAcceptedSurvivesAReopen) {
    ASSERT_TRUE(signIn());
    ASSERT_EQ(report(12, cfg::leaderboard_insane), true);
    ASSERT_EQ(report(98765, cfg::leaderboard_global), true);
    ASSERT_EQ(increment(cfg::achievement_insane, 4), true);
    ASSERT_EQ(progress(cfg::achievement_1000_levels, 100), true);

    // Reset followed by activate() on the same path stands for a restart, so the values below must
    // come from the file.
    GameServices::reset();
    GameServices::activate(storePath());
    EXPECT_FALSE(GameServices::isAuthenticated()); // a new run signs in again
    // Stored scores and achievements can be read before anyone signs in.
    EXPECT_EQ(GameServices::bestScore(cfg::leaderboard_insane), 12);
    EXPECT_EQ(GameServices::bestScore(cfg::leaderboard_global), 98765);
    EXPECT_EQ(GameServices::achievement(cfg::achievement_insane)->currentSteps, 4);
    EXPECT_TRUE(GameServices::achievement(cfg::achievement_1000_levels)->unlocked);
    EXPECT_FALSE(GameServices::achievement(cfg::achievement_2000_levels)->unlocked);
    ASSERT_TRUE(signIn());
    // Lower than the 12 read back from the file: accepted, yet the best stays 12, so the
    // comparison includes scores from earlier runs.
    EXPECT_EQ(report(11, cfg::leaderboard_insane), true);
    EXPECT_EQ(loadPlayer(cfg::leaderboard_insane)->playerScore->value, 12);
}

TEST_F(GameServicesTest, AReportThatCannotBeWrittenIsRefusedNotClaimed) {
    ASSERT_TRUE(signIn());
    ASSERT_EQ(report(5, cfg::leaderboard_easy), true);
    // Another process holds the file locked for writing past the store's busy timeout.
    sqlite3* other = nullptr;
    // A second connection is enough to play the other process, because SQLite locks apply between
    // connections.
    ASSERT_EQ(sqlite3_open(storePath().c_str(), &other), SQLITE_OK);
    // EXCLUSIVE takes the lock at once; a plain BEGIN would wait for the first statement that
    // touches the database and block nothing here.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(report(50, cfg::leaderboard_easy), false);
    EXPECT_EQ(increment(cfg::achievement_easy, 1), false);
    // What the service reports must not run ahead of the disk: a write that failed leaves the old
    // score and steps visible.
    EXPECT_EQ(GameServices::bestScore(cfg::leaderboard_easy), 5);
    EXPECT_EQ(GameServices::achievement(cfg::achievement_easy)->currentSteps, 0);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(report(50, cfg::leaderboard_easy), true);
    // Reopening shows that the 50 accepted after the lock was released really reached the file.
    GameServices::reset();
    GameServices::activate(storePath());
    EXPECT_EQ(GameServices::bestScore(cfg::leaderboard_easy), 50);
}

TEST_F(GameServicesTest, ActivateWithoutAFileUsesTheDataFolder) {
    GameServices::reset();
    GameServices::activate();
    // Without a path the store takes its configured name inside the data folder, which is the
    // temporary directory in this test.
    EXPECT_EQ(GameServices::storeFile(), dir / std::string(cfg::kStoreFileName));
    ASSERT_TRUE(signIn());
    ASSERT_EQ(report(3, cfg::leaderboard_easy), true);
    EXPECT_TRUE(std::filesystem::exists(dir / std::string(cfg::kStoreFileName)));
}

TEST_F(GameServicesTest, ADamagedStoreIsMovedAsideAndTheBoardsStartAfresh) {
    GameServices::reset();
    const auto bad = dir / "bad.sqlite";
    const std::string garbage = "this is not a database, just some bytes that must survive";
    writeFile(bad, garbage);
    GameServices::activate(bad);
    // The new store takes over the original name; the damaged file is the one that gets renamed.
    EXPECT_EQ(GameServices::storeFile(), bad);
    ASSERT_TRUE(signIn());
    EXPECT_EQ(report(5, cfg::leaderboard_easy), true);
    GameServices::reset();

    std::vector<std::filesystem::path> moved;
    // Calling rfind with position 0 matches at the start of the name alone, so it picks files
    // whose name begins with this prefix.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path().filename().string().rfind("bad.sqlite.bad-", 0) == 0)
            moved.push_back(entry.path());
    ASSERT_EQ(moved.size(), 1u);
    // The old bytes must be intact, since the move exists to keep them and not to repair them.
    EXPECT_EQ(readFile(moved[0]), garbage);
    // The next run finds the fresh file sound and keeps what it holds.
    GameServices::activate(bad);
    EXPECT_EQ(GameServices::bestScore(cfg::leaderboard_easy), 5);
}

} // namespace
