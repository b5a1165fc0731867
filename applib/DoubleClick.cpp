/*
 * Counts presses in a series and fires the event when enough of them come soon enough after the
 * first.
 */
#include "applib/DoubleClick.h"

#include "engine/Time.h"

namespace applib {

void DoubleClick::onPointerDown(const engine::PointerEvent&) {
    const float now = static_cast<float>(engine::Time::time());
    clicked += 1;
    if (clicked == 1)
        clicktime = now;
    if (clicked >= static_cast<float>(numeberOfClicks) && now - clicktime < clickdelay) {
        clicked = 0;
        clicktime = 0;
        onDoubleClick.invoke();
        return;
    }
    // One second is the longest series, whatever clickdelay allows.
    if (clicked >= static_cast<float>(numeberOfClicks + 1) || now - clicktime > 1.0f)
        clicked = 0;
}

} // namespace applib
