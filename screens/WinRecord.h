#pragma once

#include "coins/CoinsHelper.h"

#include <optional>
#include <string>
#include <vector>

namespace screens {

// A won level, stored in full at the moment of the win in one transaction: the time
// ("time"), the best score, the mode's next level (within the level bound), the reward of
// coinsToUp coins from 2 points up, the points added to the known global total and, with
// an online service, the win's submission in its outbox (mode, level, lines, time). A
// crash at any moment keeps all of it or none of it. The results screen only shows and
// reports what was recorded here; it stores no part of the win again.
struct WinRecord {
    static constexpr int coinsToUp = 10;

    int points = 0;
    int wonLevel = 0; // the mode's level after the advance less one: what its board takes
    int coins = 0; // the reward stored with the win: coinsToUp, or 0 below 2 points
    coins::CoinsHold held; // the reward kept off the counter while the game screen is up
    // The real play time in seconds, for the results screen to show; not stored. Empty
    // when the game screen did not hand it over.
    std::optional<double> seconds;

    // time: the elapsed-time value of the solved puzzle (milliseconds), as GamePref keeps it;
    // lines: the player's lines as the game shows them ("25 * 8 = 200"), which prove the win.
    static WinRecord record(float time, int points, const std::vector<std::string>& lines = {});

    // The win recorded last, for the results screen, which takes it; forgotten when the
    // game screen sets up a new puzzle. Empty for a results scene reached without a win.
    static std::optional<WinRecord> last;
};

} // namespace screens
