#include "coins/CoinEffect.h"

#include "applib/Motion.h"
#include "coins/CoinsHelper.h"
#include "core/Logs.h"
#include "core/TextLines.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Sound.h"
#include "engine/Time.h"
#include "engine/ui/Image.h"

#include <algorithm>
#include <string>

namespace coins {

void CoinEffect::registerTemplate() {
    if (!engine::SceneManager::hasTemplate(kTemplate))
        engine::SceneManager::registerTemplate(kTemplate, &CoinEffect::build);
}

engine::GameObject* CoinEffect::build(engine::GameObject* parent) {
    engine::GameObject* coin = engine::GameObject::create(kTemplate, parent);
    coin->rect.size = {90, 90};
    auto* picture = coin->addComponent<engine::ui::Image>();
    picture->setSprite("coin");
    if (!picture->sprite) {
        // Without the picture a gold disc still reads as a coin.
        picture->color = engine::Color::rgba8(255, 193, 7);
        // Half of the 90-unit side, which rounds the square into a disc.
        picture->cornerRadius = 45;
    }
    picture->raycastTarget = false;
    coin->addComponent<CoinEffect>();
    return coin;
}

void CoinEffect::StartLerping() {
    isLerping = true;
    // With reduced motion the coin does not fly: it lands on the next fixed step, and the
    // counter still rises coin by coin.
    if (applib::Motion::reduced())
        timeTakenDuringLerp = 0;
    _timeStartedLerping = engine::Time::time();
    _startPosition = gameObject()->position();
    // Taken once: a counter that moves later does not redirect the coin.
    _endPosition = endTarget ? endTarget->position() : _startPosition;

    if (!textDown)
        return;
    std::string digits = textDown->text;
    std::erase(digits, '+');
    const std::optional<int> n = core::parseInt32(digits);
    if (!n) {
        core::Logs::error("coin count label holds no number: \"" + textDown->text + "\"");
        return;
    }
    const int left = *n - 1;
    textDown->setText(left == 0 ? std::string() : "+" + std::to_string(left));
}

void CoinEffect::fixedUpdate() {
    if (!isLerping)
        return;
    // A flight time of 0 or less lands at once instead of dividing by it; so does every
    // flight when the player asked for less motion.
    const double t = timeTakenDuringLerp > 0 && !applib::Motion::reduced()
                         ? (engine::Time::time() - _timeStartedLerping) / timeTakenDuringLerp
                         : 1.0;
    const float k = static_cast<float>(std::clamp(t, 0.0, 1.0));
    gameObject()->setPosition(_startPosition + (_endPosition - _startPosition) * k);
    if (t >= 1) {
        isLerping = false;
        CoinsHelper::showCoin(held);
        engine::Sound::play(kLandSound);
        engine::GameObject::destroy(gameObject());
    }
}

} // namespace coins
