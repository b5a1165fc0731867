/*
 * start launches a sequence that waits, calls ending, then removes the component.
 */
#include "applib/Destroy.h"

namespace applib {

void Destroy::start() { startSequence(destroy()); }

engine::Sequence Destroy::destroy() {
    co_await engine::waitSeconds(seconds);
    ending();
    engine::Component::destroy(this);
}

} // namespace applib
