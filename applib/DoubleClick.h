#pragma once

#include "engine/Component.h"
#include "engine/Event.h"

namespace applib {

// Fires onDoubleClick when the press that makes numeberOfClicks comes within clickdelay
// seconds of game time of the series' first press. A press that does not fire clears the
// count when it comes more than one second after the series' first press, whatever
// clickdelay allows, or when it is one past numeberOfClicks; the next press then begins a
// series. Presses reach it beside any button on the same object.
class DoubleClick final : public engine::Component {
public:
    float clicked = 0; // presses counted in the current series
    float clicktime = 0; // game time of the series' first press, seconds
    float clickdelay = 0.5f; // seconds
    engine::Event<> onDoubleClick;
    int numeberOfClicks = 2;

    [[nodiscard]] bool handlesPointer() const override { return true; }
    void onPointerDown(const engine::PointerEvent&) override;
};

} // namespace applib
