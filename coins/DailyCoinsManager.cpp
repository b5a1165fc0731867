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

namespace coins {
namespace {

constexpr const char* kDailyCoins = "dailyCoins";

std::int64_t todayTicks() { return DailyCoinsManager::dayTicks(engine::Time::now()); }

} // namespace

std::int64_t DailyCoinsManager::dayTicks(const engine::LocalDateTime& date) {
    using namespace std::chrono;
    const year_month_day day{year{date.year}, month{static_cast<unsigned>(date.month)},
                             std::chrono::day{static_cast<unsigned>(date.day)}};
    const auto days = (sys_days{day} - sys_days{year{1} / January / 1}).count();
    return static_cast<std::int64_t>(days) * kTicksPerDay;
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

void DailyCoinsManager::saveTicks() { engine::Prefs::setString(kDailyCoins, std::to_string(todayTicks())); }

void DailyCoinsManager::onEnable() {
    const std::int64_t today = todayTicks();
    const std::int64_t last = getTicks();
    // Wide, so a stored day far in the past or the future cannot overflow the difference.
    const __int128 days = (static_cast<__int128>(today) - last) / kTicksPerDay;
    if (days <= 0)
        return;
    finishCoins = CoinsHelper::getCoins() + coinsToUp;
    const std::string message =
        core::replaceAll(applib::Idioma::getText(applib::tags::dailyCoins), "{n}", std::to_string(coinsToUp));
    showToast(message, kToastSeconds);
    saveTicks();
}

void DailyCoinsManager::start() {
    // The first-run gift is paid when the app component starts, after the day rule took
    // its promise: taken again here, before any coin can have landed, the promise counts
    // the gift, or leaving the first screen early would lose the daily coins in flight.
    if (finishCoins > 0)
        finishCoins = CoinsHelper::getCoins() + coinsToUp;
}

void DailyCoinsManager::onDisable() { CoinsHelper::completeCoins(finishCoins); }

void DailyCoinsManager::onDestroy() { CoinsHelper::completeCoins(finishCoins); }

void DailyCoinsManager::showToast(const std::string& text, float seconds) {
    if (engine::SceneManager::activeScene().findWithTag(applib::CanvasToast::kTag))
        return;
    CanvasToastDailyCoins::registerTemplate();
    engine::GameObject* toast = engine::SceneManager::instantiate(CanvasToastDailyCoins::kTemplate);
    if (!toast)
        return;
    if (engine::GameObject* label = toast->findChild("Toast/TextToast"))
        if (auto* t = label->getComponent<engine::ui::Text>())
            t->setText(text);
    if (auto* effect = toast->getComponentInChildren<CoinsEffect>(true))
        effect->coinsUpMeter = coinsUpMeter;
    startSequence(showToast(seconds));
}

engine::Sequence DailyCoinsManager::showToast(float seconds) {
    co_await engine::waitSeconds(seconds);
    for (engine::GameObject* toast : engine::SceneManager::activeScene().findAllWithTag(applib::CanvasToast::kTag))
        engine::GameObject::destroy(toast);
}

} // namespace coins
