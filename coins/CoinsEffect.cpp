/*
 * Releases a pack's coins one after another in a timed sequence. CoinsEffect starts coinBurst()
 * for the toast; the burst sets up each coin and then leaves it to fly by itself. The effect, the
 * burst and its coins share one hold, which is how onDestroy() can settle whatever has not landed.
 */
#include "coins/CoinsEffect.h"

#include "coins/CoinsHelper.h"
#include "coins/DailyCoinsManager.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"

namespace coins {

// burst is taken by value, so the sequence keeps its own copy across the waits. With the toast's
// ten coins, 0.15 s pause and 0.3 s flight, the first leaves at about 1.0 s, the last at 2.35 s
// landing at 2.65 s, and the pack is hidden at 2.7 s.
engine::Sequence coinBurst(CoinBurst burst) {
    if (burst.coinEffectPref == CoinEffect::kTemplate)
        CoinEffect::registerTemplate();
    co_await engine::waitSeconds(1.0);
    for (int i = 0; i < burst.count; ++i) {
        // Looked up again for each coin, since the object may have gone during the wait.
        engine::GameObject* origin = burst.coinsNewCoins.get();
        if (!origin || origin->isDestroying())
            co_return;
        if (engine::GameObject* coin = engine::SceneManager::instantiate(burst.coinEffectPref, origin)) {
            coin->localScale = origin->localScale;
            coin->setPosition(origin->position());
            if (auto* effect = coin->getComponent<CoinEffect>()) {
                if (burst.flightTime)
                    effect->timeTakenDuringLerp = *burst.flightTime;
                effect->endTarget = burst.coinsUpMeter;
                effect->textDown = burst.textCoinDown;
                effect->held = burst.held;
                // Must come last: it reads the position, target and label set above.
                effect->StartLerping();
            }
        }
        co_await engine::waitSeconds(burst.pause);
    }
    co_await engine::waitSeconds(0.2);
    if (engine::GameObject* pack = burst.paquetCoin.get())
        pack->setActive(false);
}

// The label is written before the burst starts because each coin counts down from the text it
// finds there.
void CoinsEffect::start() {
    if (engine::ui::Text* label = textCoinDown.get())
        label->setText("+" + std::to_string(DailyCoinsManager::coinsToUp));
    startSequence(createCoinsEffect());
}

void CoinsEffect::onDestroy() { CoinsHelper::releaseCoins(held); }

engine::Sequence CoinsEffect::createCoinsEffect() {
    return coinBurst({coinEffectPref, coinsNewCoins, coinsUpMeter, paquetCoin, textCoinDown,
                      DailyCoinsManager::coinsToUp, kPause, kFlightTime, held});
}

} // namespace coins
