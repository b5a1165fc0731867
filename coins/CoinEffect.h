#pragma once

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
// leaves, and adds one coin to the purse as it lands, then removes itself. A coin
// destroyed in flight adds nothing; its owner's completion rule pays for it.
class CoinEffect final : public engine::Component {
public:
    // The flying-coin template: a coin picture carrying a CoinEffect.
    static constexpr const char* kTemplate = "FlyingCoin";
    static void registerTemplate();              // does nothing when registered already
    static engine::GameObject* build(engine::GameObject* parent);

    float timeTakenDuringLerp = 0.2f;            // flight time, seconds of game time
    bool isLerping = false;
    engine::Vec3 _startPosition;                 // world space
    engine::Vec3 _endPosition;                   // world space
    engine::Ref<engine::GameObject> endTarget;   // the coin counter
    double _timeStartedLerping = 0;              // game time; double, as every clock here
    engine::Ref<engine::ui::Text> textDown;      // the pack's "+n" label

    void StartLerping();
    void fixedUpdate() override;                 // the flying-coin step
};

} // namespace coins
