#pragma once

#include "coins/CoinsHelper.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"

namespace engine {
class GameObject;
}

namespace coins {

// One flying coin of a coin burst: it flies in a straight line from where it was released
// to where its target stood at the release, counts the pack's label down by one as it
// leaves, and shows one coin of its hold on the counter as it lands, then removes itself.
// The coin was stored when it was granted; a coin destroyed in flight shows nothing, and
// its owner's completion rule releases it. With reduced motion it lands without a flight.
class CoinEffect final : public engine::Component {
public:
    // The flying-coin template: a coin picture carrying a CoinEffect.
    static constexpr const char* kTemplate = "FlyingCoin";
    static constexpr const char* kLandSound = "coin"; // played as it lands
    static void registerTemplate(); // does nothing when registered already
    static engine::GameObject* build(engine::GameObject* parent);

    float timeTakenDuringLerp = 0.2f; // flight time, seconds of game time
    bool isLerping = false;
    engine::Vec3 _startPosition; // world space
    engine::Vec3 _endPosition; // world space
    engine::Ref<engine::GameObject> endTarget; // the coin counter
    double _timeStartedLerping = 0; // game time; double, as every clock here
    engine::Ref<engine::ui::Text> textDown; // the pack's "+n" label
    CoinsHold held; // the grant this coin shows; empty: none

    void StartLerping();
    void fixedUpdate() override; // the flying-coin step
};

} // namespace coins
