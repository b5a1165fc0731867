/*
 * Slides an object into place: awake records the place, onEnable offsets the object and starts the
 * wait, and fixedUpdate damps the offset away once iMove has set move.
 */
#include "applib/Appear.h"

#include "applib/Motion.h"
#include "engine/GameObject.h"
#include "engine/SmoothDamp.h"
#include "engine/Time.h"

namespace applib {

void Appear::awake() { startPos = gameObject()->localPosition; }

void Appear::onEnable() {
    if (Motion::reduced()) {
        gameObject()->localPosition = startPos; // no slide: in place at once
        velocity = {};
        return;
    }
    gameObject()->localPosition = startPos + distance;
    startSequence(iMove(delay));
}

void Appear::fixedUpdate() {
    // On the first enabling this holds the object at its offset until the delay is over.
    if (!move)
        return;
    gameObject()->localPosition = engine::smoothDamp(gameObject()->localPosition, startPos, velocity, smoothTime,
                                                     static_cast<float>(engine::Time::fixedDeltaTime()));
}

engine::Sequence Appear::iMove(float waitTime) {
    co_await engine::waitSeconds(waitTime);
    move = true;
}

} // namespace applib
