#include "screens/nav/AppStart.h"

#include "applib/Idioma.h"
#include "coins/CoinsHelper.h"
#include "core/Logs.h"
#include "engine/Prefs.h"

namespace screens {

void App::awake() { applyCreation(isDebugTarvo); }

void App::applyCreation(bool isDebug) {
    core::Logs::isDebug = isDebug || isDebugLogSaved();
    if (!applib::Idioma::isSavedIdioma())
        applib::Idioma::saveIdioma();
}

void App::start() {
    if (isFirstTime())
        saveFirstTime(true);
    // The flag and the gift in one transaction: a crash keeps both or neither, so the
    // gift is paid exactly once.
    bool keptAside = false;
    engine::Prefs::transaction([&keptAside] {
        if (!isFirstCoins())
            return;
        saveFirstCoins(true);
        // A store moved aside, now or at a start that ended before this, held the gift
        // already: the flag is set so that no later start pays it either.
        keptAside = engine::Prefs::keptAside();
        if (!keptAside)
            coins::CoinsHelper::upCoins(kFirstRunGift);
    });
    if (keptAside)
        core::Logs::info("a preference store was kept aside here: not a first start, no first-run gift");
}

bool App::switchDebugLog() {
    const bool on = !core::Logs::isDebug;
    engine::Prefs::setInt(kDebugLogKey, on ? 1 : 0);
    core::Logs::isDebug = on;
    core::Logs::info("debug log on"); // written only when on: marks where the player switched it
    return on;
}

bool App::isDebugLogSaved() { return engine::Prefs::getInt(kDebugLogKey, 0) != 0; }

bool App::isFirstTime() { return engine::Prefs::getInt(AppParams::firtsTime, 0) == 0; }

void App::saveFirstTime(bool firtsTime) { engine::Prefs::setInt(AppParams::firtsTime, firtsTime ? 1 : 0); }

bool App::isFirstCoins() { return engine::Prefs::getInt(AppParams::firtsTimeCoins, 0) == 0; }

void App::saveFirstCoins(bool firtsCoins) { engine::Prefs::setInt(AppParams::firtsTimeCoins, firtsCoins ? 1 : 0); }

} // namespace screens
