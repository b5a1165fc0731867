#pragma once

#include "coins/CoinEffect.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Sequence.h"
#include "engine/ui/Text.h"

#include <optional>
#include <string>

namespace engine {
class GameObject;
}

namespace coins {

// What a coin burst needs: the five roles of a screen that releases coins from a pack,
// and the burst's own count and timing.
struct CoinBurst {
    std::string coinEffectPref = CoinEffect::kTemplate; // template of the flying coin
    engine::Ref<engine::GameObject> coinsNewCoins; // release point
    engine::Ref<engine::GameObject> coinsUpMeter; // where the coins land
    engine::Ref<engine::GameObject> paquetCoin; // the pack, hidden at the end
    engine::Ref<engine::ui::Text> textCoinDown; // "+n" still to leave
    int count = 0;
    double pause = 0.1; // seconds between two coins
    std::optional<float> flightTime; // empty: the coin's own default
    CoinsHold held; // the stored grant the coins show
};

// The coin burst, in scaled game time: a second's wait, then one coin every pause seconds
// released at coinsNewCoins and sent to coinsUpMeter, then 0.2 s more and the pack is
// hidden. A coin is a child of the release point, so keep that point outside the pack:
// hiding the pack must not stop a coin still in flight. Run it with the owner's
// startSequence; it ends with its owner, and stops early when the release point goes.
// The results screen runs it with ten coins, a pause of 0.1 s and the coin's own flight.
engine::Sequence coinBurst(CoinBurst burst);

// The coin pack of the daily toast. It writes its count label and starts its burst of
// DailyCoinsManager::coinsToUp coins once, when it starts; the manager that creates the
// toast fills in coinsUpMeter and the gift's hold before that. When the toast goes, coins
// that did not land show at once.
class CoinsEffect final : public engine::Component {
public:
    static constexpr double kPause = 0.15;
    static constexpr float kFlightTime = 0.3f;

    std::string coinEffectPref = CoinEffect::kTemplate;
    engine::Ref<engine::GameObject> coinsNewCoins;
    engine::Ref<engine::GameObject> coinsUpMeter;
    engine::Ref<engine::GameObject> paquetCoin;
    engine::Ref<engine::ui::Text> textCoinDown;
    CoinsHold held;

    void start() override;
    void onDestroy() override;
    engine::Sequence createCoinsEffect();
};

} // namespace coins
