#include "coins/CoinsHelper.h"

#include "applib/Util.h"
#include "engine/Prefs.h"

namespace coins {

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
    saveCoins(getCoins() + coins);
    updateCoins();
}

void CoinsHelper::upCoins(engine::Component* mb, int coins) {
    applib::Util::showToast(mb, "+ " + std::to_string(coins), kToastSeconds);
    upCoins(coins);
}

void CoinsHelper::downCoins(int coins) {
    saveCoins(getCoins() - coins);
    updateCoins();
}

void CoinsHelper::downCoins(engine::Component* mb, int coins) {
    applib::Util::showToast(mb, "- " + std::to_string(coins), kToastSeconds);
    downCoins(coins);
}

bool CoinsHelper::haveCoins(int coins) { return getCoins() >= coins; }

void CoinsHelper::updateCoins() {
    if (engine::ui::Text* label = textCoinsStatic.get())
        label->setText(getCoinsString());
}

void CoinsHelper::completeCoins(int finishCoins) { upCoins(finishCoins - getCoins()); }

} // namespace coins
