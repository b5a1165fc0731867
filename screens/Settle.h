#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace screens {

// A settle: play() puts the object off its place along x, larger, and it eases back
// (out-cubic, in game time) to its place and size, which it keeps from where the object
// stood when play() was called. Only x and the scale move, so whatever reads the object's
// height (the exact mark beside a row) reads its place throughout. With reduced motion
// (applib::Motion) play() leaves the object at its place.
class Settle final : public engine::Component {
public:
    static constexpr float kSeconds = 0.3f;

    void play(float fromX, float fromScale);
    void update() override;
    [[nodiscard]] bool running() const { return m_left > 0; }

private:
    void place(float k); // k: 0 at the start of the settle, 1 at rest
    engine::Vec3 m_rest;
    engine::Vec3 m_restScale{1, 1, 1};
    float m_fromX = 0;
    float m_fromScale = 1;
    float m_length = 0;
    float m_left = 0; // seconds of game time still to run
};

} // namespace screens
