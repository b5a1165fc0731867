#include "coins/DailyCoinsManager.h"

#include "applib/CanvasToast.h"
#include "applib/Idioma.h"
#include "applib/Tags.h"
#include "coins/CanvasToastDailyCoins.h"
#include "coins/CoinsEffect.h"
#include "coins/CoinsHelper.h"
#include "core/Logs.h"
#include "core/TextReplace.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/SceneManager.h"
#include "engine/ui/Text.h"

#include <charconv>
#include <chrono>
#include <limits>

namespace coins {
namespace {

constexpr const char* kDailyCoins = "dailyCoins";

std::optional<std::int64_t> todayTicks() { return DailyCoinsManager::dayTicks(engine::Time::now()); }

} // namespace

std::optional<std::int64_t> DailyCoinsManager::dayTicks(const engine::LocalDateTime& date) {
    using namespace std::chrono;
    // Range checks first: chrono's year and month keep only what fits them, so 257 would
    // pass as January.
    if (date.year < static_cast<int>(year::min()) || date.year > static_cast<int>(year::max()) || date.month < 1 ||
        date.month > 12 || date.day < 1 || date.day > 31)
        return std::nullopt;
    const year_month_day day{year{date.year}, month{static_cast<unsigned>(date.month)},
                             std::chrono::day{static_cast<unsigned>(date.day)}};
    if (!day.ok())
        return std::nullopt;
    const std::int64_t days = (sys_days{day} - sys_days{year{1} / January / 1}).count();
    constexpr std::int64_t kMostDays = std::numeric_limits<std::int64_t>::max() / kTicksPerDay;
    if (days > kMostDays || days < -kMostDays)
        return std::nullopt;
    return days * kTicksPerDay;
}

bool DailyCoinsManager::isNewDay(std::int64_t today, std::int64_t last) {
    // With today above last the distance fits 64 unsigned bits, and unsigned subtraction
    // gives it exactly, whatever the two signs.
    return today > last && static_cast<std::uint64_t>(today) - static_cast<std::uint64_t>(last) >=
                               static_cast<std::uint64_t>(kTicksPerDay);
}

bool DailyCoinsManager::isWrongClockDay(std::int64_t today, std::int64_t last) {
    return last > today && static_cast<std::uint64_t>(last) - static_cast<std::uint64_t>(today) >
                               static_cast<std::uint64_t>(kTicksPerDay);
}

std::int64_t DailyCoinsManager::getTicks() {
    const std::string text = engine::Prefs::getString(kDailyCoins, "0");
    std::int64_t ticks = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ticks);
    if (ec != std::errc{} || end != text.data() + text.size()) {
        // Nothing of ours writes such a value; taking it as "never" pays today's gift and
        // writes a good day over it.
        core::Logs::warn("dailyCoins is not a day count: \"" + text + "\"");
        return 0;
    }
    return ticks;
}

void DailyCoinsManager::saveTicks() {
    if (const std::optional<std::int64_t> today = todayTicks())
        engine::Prefs::setString(kDailyCoins, std::to_string(*today));
}

void DailyCoinsManager::onEnable() {
    const std::optional<std::int64_t> today = todayTicks();
    if (!today) {
        // Storing a made-up day would hold back every gift once the clock is set right.
        core::Logs::warn("the wall clock's date has no day count: no daily gift");
        return;
    }
    bool given = false;
    bool clockWasAhead = false;
    engine::Prefs::transaction([&] {
        // The stored day is read inside, so two showings cannot both find the gift due.
        const std::int64_t last = getTicks();
        given = isNewDay(*today, last);
        // Today, not the far day, bounds the next gift; nothing is paid for it, so setting
        // the clock back never pays.
        clockWasAhead = isWrongClockDay(*today, last);
        if (clockWasAhead)
            engine::Prefs::setString(kDailyCoins, std::to_string(*today));
        if (!given)
            return;
        CoinsHelper::upCoins(coinsToUp);
        engine::Prefs::setString(kDailyCoins, std::to_string(*today));
    });
    if (clockWasAhead)
        core::Logs::warn("the last daily gift's day lies more than a day ahead of the clock; today takes its place");
    if (!given)
        return;
    finishCoins = CoinsHelper::getCoins();
    held = CoinsHelper::holdCoins(coinsToUp);
    const std::string message =
        core::replaceAll(applib::Idioma::getText(applib::tags::dailyCoins), "{n}", std::to_string(coinsToUp));
    showToast(message, kToastSeconds);
}

void DailyCoinsManager::onDisable() { CoinsHelper::releaseCoins(held); }

void DailyCoinsManager::onDestroy() { CoinsHelper::releaseCoins(held); }

void DailyCoinsManager::showToast(const std::string& text, float seconds) {
    // Without a toast no coin flies: the counter shows the gift at once.
    if (engine::SceneManager::activeScene().findWithTag(applib::CanvasToast::kTag)) {
        CoinsHelper::releaseCoins(held);
        return;
    }
    CanvasToastDailyCoins::registerTemplate();
    engine::GameObject* toast = engine::SceneManager::instantiate(CanvasToastDailyCoins::kTemplate);
    if (!toast) {
        CoinsHelper::releaseCoins(held);
        return;
    }
    if (engine::GameObject* label = toast->findChild("Toast/TextToast"))
        if (auto* t = label->getComponent<engine::ui::Text>())
            t->setText(text);
    if (auto* effect = toast->getComponentInChildren<CoinsEffect>(true)) {
        effect->coinsUpMeter = coinsUpMeter;
        effect->held = held;
    } else {
        CoinsHelper::releaseCoins(held);
    }
    startSequence(showToast(seconds));
}

engine::Sequence DailyCoinsManager::showToast(float seconds) {
    co_await engine::waitSeconds(seconds);
    for (engine::GameObject* toast : engine::SceneManager::activeScene().findAllWithTag(applib::CanvasToast::kTag))
        engine::GameObject::destroy(toast);
}

} // namespace coins
