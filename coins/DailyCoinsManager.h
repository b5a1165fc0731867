#pragma once

#include "coins/CoinsHelper.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Sequence.h"
#include "engine/Time.h"

#include <cstdint>
#include <optional>
#include <string>

namespace engine {
class GameObject;
}

namespace coins {

// The daily gift: the first time its screen is shown on a new local calendar day it
// stores coinsToUp more coins together with the day ("dailyCoins"), in one transaction,
// and announces them in the toast "CanvasToastDailyCoins" whose coin pack shows them
// flying into coinsUpMeter one by one. The coins are the player's from that moment; when
// the screen is hidden or destroyed the counter shows any that had not landed at once.
class DailyCoinsManager final : public engine::Component {
public:
    static inline int coinsToUp = 10;
    static constexpr float kToastSeconds = 3.5f;
    // 100-nanosecond ticks in one day.
    static constexpr std::int64_t kTicksPerDay = 864'000'000'000;

    engine::Ref<engine::GameObject> coinsUpMeter; // the coin counter

    void onEnable() override; // the day rule
    void onDisable() override; // the completion rule
    void onDestroy() override; // the completion rule

    // "dailyCoins" as a decimal 64-bit number; 0 (a gift due) when it holds anything else.
    [[nodiscard]] static std::int64_t getTicks();
    static void saveTicks(); // today's day tick count; none: nothing
    // Midnight of the date in ticks since 0001-01-01 of the proleptic Gregorian calendar;
    // empty for a date that is no real date or whose count does not fit 64 bits (beyond
    // about the year 29,000, or as far before year 1).
    [[nodiscard]] static std::optional<std::int64_t> dayTicks(const engine::LocalDateTime& date);
    // Whether a whole day lies from the stored day last to today; exact for any two values.
    [[nodiscard]] static bool isNewDay(std::int64_t today, std::int64_t last);
    // Whether the stored day last lies more than a day after today. A clock set back by up
    // to a day (a time zone, a late change) keeps its day, so moving it to and fro pays
    // each day once; more than that is a clock that was once set wrong (9999-12-31, 2038),
    // not a gift taken, and today replaces it unpaid so the gifts go on from tomorrow.
    [[nodiscard]] static bool isWrongClockDay(std::int64_t today, std::int64_t last);

    // Shows the daily toast unless a toast is showing, and removes every toast after
    // seconds of game time.
    void showToast(const std::string& text, float seconds);

    // The balance the gift brought the purse to; 0 while no gift was given.
    [[nodiscard]] int promisedBalance() const { return finishCoins; }

private:
    engine::Sequence showToast(float seconds);

    int finishCoins = 0;
    CoinsHold held; // the gift's coins still to land on the counter
};

} // namespace coins
