#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Sequence.h"
#include "engine/Time.h"

#include <cstdint>
#include <string>

namespace engine {
class GameObject;
}

namespace coins {

// The daily gift: the first time its screen is shown on a new local calendar day it
// promises coinsToUp coins, announces them in the toast "CanvasToastDailyCoins" whose coin
// pack lets them fly into coinsUpMeter one by one, and stores the day under "dailyCoins".
// Whatever has not landed when the screen is hidden or destroyed is paid at once, so the
// gift is always paid in full.
class DailyCoinsManager final : public engine::Component {
public:
    static inline int coinsToUp = 10;
    static constexpr float kToastSeconds = 3.5f;
    // 100-nanosecond ticks in one day.
    static constexpr std::int64_t kTicksPerDay = 864'000'000'000;

    engine::Ref<engine::GameObject> coinsUpMeter;   // the coin counter

    void onEnable() override;                       // the day rule
    void start() override;
    void onDisable() override;                      // the completion rule
    void onDestroy() override;                      // the completion rule

    // "dailyCoins" as a decimal 64-bit number; 0 (a gift due) when it holds anything else.
    [[nodiscard]] static std::int64_t getTicks();
    static void saveTicks();                        // today's day tick count
    // Midnight of the date in ticks since 0001-01-01 of the proleptic Gregorian calendar.
    [[nodiscard]] static std::int64_t dayTicks(const engine::LocalDateTime& date);

    // Shows the daily toast unless a toast is showing, and removes every toast after
    // seconds of game time.
    void showToast(const std::string& text, float seconds);

    [[nodiscard]] int promisedBalance() const { return finishCoins; }

private:
    engine::Sequence showToast(float seconds);

    int finishCoins = 0;
};

} // namespace coins
