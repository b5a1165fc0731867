// A win stored at the moment it happens: time, best score, level, reward, known total.
#include "screens/WinRecord.h"

#include "LevelsFixture.h"
#include "coins/CoinsHelper.h"
#include "screens/GamePref.h"
#include "services/PlayGamesLoadScores.h"

#include <climits>

namespace {

using screens::WinRecord;

class WinRecordTest : public LevelsFixture {
protected:
    // A value as a fresh open of the store file reads it.
    int stored(const std::string& key) {
        // Closing and reopening makes the value come from the file, so a result held only in
        // memory would not pass. The fallback -999 is no expected value, so a missing key shows up
        // as such.
        engine::Prefs::close();
        engine::Prefs::open(dir / "prefs.sqlite");
        return engine::Prefs::getInt(key, -999);
    }
};

// Fields up to coinsBefore are put into the store before the win; the rest is what must be found
// afterwards.
struct WinCase {
    const char* why;
    int level; // stored before the win
    int listLength;
    int points;
    int bestBefore;
    int knownBefore;
    int coinsBefore;
    int levelAfter;
    int wonLevel;
    int coinsAfter;
    int bestAfter;
    int knownAfter;
};
// Level 4 of 20 becomes 5, and the won level is one below the stored result, 4. At 20 of 20
// nothing advances, yet the same rule gives 19. Two points earn 10 coins (40 to 50), one point
// none, and the known total grows by the points (100 + 1 = 101).
const WinCase kWins[] = {
    {"from 2 points: the next level and 10 coins", 4, 20, 2, 0, 0, 40, 5, 4, 50, 2, 2},
    {"1 point: the next level, no coins", 4, 20, 1, 0, 100, 40, 5, 4, 40, 1, 101},
    {"the last level stays, its board takes the one before", 20, 20, 9000, 0, 0, 0, 20, 19, 10, 9000, 9000},
    {"a level past a shorter list stays", 25, 20, 9000, 0, 0, 0, 25, 24, 10, 9000, 9000},
    {"the highest level a preference holds does not overflow", INT_MAX, 20, 500, 0, 0, 0, INT_MAX, INT_MAX - 1, 10, 500,
     500},
    {"a lower score keeps the best one", 4, 20, 500, 9000, 0, 0, 5, 4, 10, 9000, 500},
    {"the known total stops at the 32-bit limit", 4, 20, 500, 0, INT_MAX - 1, 0, 5, 4, 10, 500, INT_MAX},
    {"the purse stops at the 32-bit limit", 4, 20, 500, 0, 0, INT_MAX - 3, 5, 4, INT_MAX, 500, 500},
};

TEST_F(WinRecordTest, TheWholeWinIsStoredAtOnce) {
    for (const WinCase& c : kWins) {
        SCOPED_TRACE(c.why);
        // All inputs are written again for each case, because the store keeps what the previous
        // win left in it.
        levelList(1, c.listLength);
        engine::Prefs::setInt("game_mode", 1);
        engine::Prefs::setInt("LevelNumbers21", c.level);
        engine::Prefs::setInt(screens::GamePref::bestScoreKey(), c.bestBefore);
        engine::Prefs::setInt(services::PlayGamesLoadScores::kKnownTotal, c.knownBefore);
        engine::Prefs::setInt("game_coins", c.coinsBefore);

        const WinRecord win = WinRecord::record(13076.f, c.points);
        EXPECT_EQ(win.points, c.points);
        EXPECT_EQ(win.wonLevel, c.wonLevel);
        // The record reports the full reward even where the purse can't take it: from INT_MAX - 3
        // only 3 fit, but coins is still coinsToUp.
        EXPECT_EQ(win.coins, c.points >= 2 ? WinRecord::coinsToUp : 0);
        EXPECT_EQ(win.held, nullptr) << "the record stores; showing is the screens' part";
        // The reward is already in the purse when record() returns, so nothing may be left in
        // flight to be added later.
        EXPECT_EQ(coins::CoinsHelper::coinsInFlight(), 0);

        EXPECT_EQ(stored("LevelNumbers21"), c.levelAfter);
        EXPECT_EQ(stored("game_coins"), c.coinsAfter);
        EXPECT_EQ(stored(screens::GamePref::bestScoreKey()), c.bestAfter);
        EXPECT_EQ(stored(services::PlayGamesLoadScores::kKnownTotal), c.knownAfter);
        EXPECT_FLOAT_EQ(screens::GamePref::getTime(), 13076.f);
    }
}

TEST_F(WinRecordTest, TheAdvanceIsTheCurrentModes) {
    levelList(1, 20);
    levelList(3, 20);
    engine::Prefs::setInt("game_mode", 3);
    engine::Prefs::setInt("LevelNumbers21", 8);
    engine::Prefs::setInt("LevelNumbers23", 2);
    // Both modes have a level stored, but only mode 3, the current one, goes from 2 to 3. Mode 1
    // must keep its 8.
    EXPECT_EQ(WinRecord::record(500.f, 7000).wonLevel, 2);
    EXPECT_EQ(stored("LevelNumbers23"), 3);
    EXPECT_EQ(stored("LevelNumbers21"), 8);
    // The key is spelled out, mode number then language, so a change in how best scores are filed
    // shows here.
    EXPECT_EQ(stored("3" + applib::Idioma::getIdioma()), 7000);
}

} // namespace
