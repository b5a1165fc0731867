/*
 * Keeps the stored balance and, in memory only, the number of coins held back for flights; the
 * label shows the difference. A hold's own count and coinsHeld change together, so the total stays
 * the sum of the open holds. For a balance of 50 and a gift of 10, the store goes to 60, the hold
 * keeps the label at 50, and each landing adds one until it reads 60.
 */
#include "coins/CoinsHelper.h"

#include "applib/Util.h"
#include "engine/Prefs.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace coins {
namespace {

// a + b held at the 32-bit limits: a balance that wrapped would turn a rich player poor.
int saturatingAdd(int a, std::int64_t b) {
    constexpr std::int64_t lo = std::numeric_limits<int>::min();
    constexpr std::int64_t hi = std::numeric_limits<int>::max();
    // Added in 64 bits and then clamped: 2147483640 + 10 gives 2147483647.
    return static_cast<int>(std::clamp(std::int64_t{a} + b, lo, hi));
}

} // namespace

void CoinsHelper::awake() {
    textCoinsStatic = TextCoins;
    updateCoins();
}

int CoinsHelper::getCoins() { return engine::Prefs::getInt(gameCoins, 0); }

std::string CoinsHelper::getCoinsString() { return std::to_string(getCoins()); }

void CoinsHelper::saveCoins(int coins) { engine::Prefs::setInt(gameCoins, coins); }

void CoinsHelper::upCoins(int coins) {
    if (coins <= 0)
        return;
    // DailyCoinsManager calls this from inside a transaction of its own, so this one can be
    // nested.
    engine::Prefs::transaction([coins] { saveCoins(saturatingAdd(getCoins(), coins)); });
    updateCoins();
}

void CoinsHelper::upCoins(engine::Component* mb, int coins) {
    applib::Util::showToast(mb, "+ " + std::to_string(coins), kToastSeconds);
    upCoins(coins);
}

void CoinsHelper::downCoins(int coins) {
    // Widened before the minus sign, because the lowest int has no positive counterpart in 32
    // bits.
    engine::Prefs::transaction([coins] { saveCoins(saturatingAdd(getCoins(), -std::int64_t{coins})); });
    updateCoins();
}

void CoinsHelper::downCoins(engine::Component* mb, int coins) {
    applib::Util::showToast(mb, "- " + std::to_string(coins), kToastSeconds);
    downCoins(coins);
}

bool CoinsHelper::haveCoins(int coins) { return getCoins() >= coins; }

void CoinsHelper::updateCoins() {
    if (engine::ui::Text* label = textCoinsStatic.get())
        label->setText(std::to_string(getShownCoins()));
}

// Call it after the coins are stored, or the label drops below the old balance.
CoinsHold CoinsHelper::holdCoins(int coins) {
    auto hold = std::make_shared<HeldCoins>();
    if (coins > 0) {
        hold->coins = coins;
        coinsHeld = saturatingAdd(coinsHeld, coins);
        updateCoins();
    }
    return hold;
}

void CoinsHelper::showCoin(const CoinsHold& hold) {
    if (hold && hold->coins > 0) {
        --hold->coins;
        // The floor matters when forgetHeldCoinsForTests() has cleared the total while an older
        // hold still has coins.
        coinsHeld = std::max(0, coinsHeld - 1);
    }
    updateCoins();
}

void CoinsHelper::releaseCoins(const CoinsHold& hold) {
    if (!hold || hold->coins <= 0)
        return;
    coinsHeld = std::max(0, coinsHeld - hold->coins);
    // Emptied in place, so everyone sharing the hold sees 0 and a coin landing later takes nothing
    // more from coinsHeld.
    hold->coins = 0;
    updateCoins();
}

int CoinsHelper::getShownCoins() { return saturatingAdd(getCoins(), -std::int64_t{coinsHeld}); }

} // namespace coins
