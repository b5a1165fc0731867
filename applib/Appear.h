#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Sequence.h"

namespace applib {

// A slide-in: each time it is enabled the object jumps to its place plus distance and,
// after delay seconds of game time, slides back to its place (the local position it had
// when the component was created) along engine::smoothDamp, one step of the fixed length
// per fixed step, without a speed limit. The slide never switches off and its velocity is
// never reset, so from the second enabling on the object jumps and slides back at once,
// without the delay; while it runs, the slide holds the object at its place. When the
// player asked for less motion (applib::Motion), the object stays at its place.
class Appear final : public engine::Component {
public:
    engine::Vec3 distance; // canvas units from the place to where the slide starts
    engine::Vec3 startPos; // the place: set when the component is created
    float delay = 0; // seconds of game time
    bool move = false;
    float smoothTime = 0.5f; // seconds
    engine::Vec3 velocity;

    void awake() override;
    void onEnable() override;
    void fixedUpdate() override;

private:
    engine::Sequence iMove(float waitTime);
};

} // namespace applib
