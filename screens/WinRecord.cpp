#include "screens/WinRecord.h"

#include "engine/Prefs.h"
#include "platform/gameservices/OnlineServices.h"
#include "screens/GamePref.h"
#include "services/PlayGamesLoadScores.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace screens {

std::optional<WinRecord> WinRecord::last;

WinRecord WinRecord::record(float time, int points, const std::vector<std::string>& lines) {
    WinRecord win;
    engine::Prefs::transaction([&] {
        win = WinRecord{}; // the body may run a second time, from the same store state
        win.points = points;
        GamePref::saveTime(time);
        GamePref::saveBestScore(points);
        // A stored level is anything a preference can hold; its successor must not overflow.
        if (const int level = GamePref::getLevelNumbers(); level < INT_MAX)
            GamePref::saveLevelNumbers(level + 1);
        win.wonLevel = std::max(GamePref::getLevelNumbers(), INT_MIN + 1) - 1;
        if (points >= 2) {
            coins::CoinsHelper::upCoins(coinsToUp);
            win.coins = coinsToUp;
        }
        services::PlayGamesLoadScores::addToKnownTotal(points);
        if (win.wonLevel >= 1 && !lines.empty())
            platform::gameservices::OnlineServices::queueSubmission(GamePref::getGameMode(), win.wonLevel, lines,
                                                                    std::llround(time));
    });
    return win;
}

} // namespace screens
