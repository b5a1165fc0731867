#pragma once

namespace applib {

// The app's fixed values that several layers read: the first-run preference keys, the
// rewarded video's reward and the game's identifier on the ad network.
struct AppParams {
    static constexpr const char* firtsTime = "isFirstTime1";
    static constexpr const char* firtsTimeCoins = "firts_time_coins_1";

    static inline int rewardedCoins = 20;
    // The local ad network accepts any identifier that is not empty.
    static constexpr const char* gameId = "5381142";
};

} // namespace applib
