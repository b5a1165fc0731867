#pragma once

#include <cstddef>
#include <functional>

namespace platform {

// How the local SDK stand-ins answer: a call posted here runs on the main thread, in the
// main-thread queue's drain of the first frame whose unscaled time has reached its due
// time, the way a real SDK's answer comes back a little later. Calls due in the same frame
// run in the order they were posted; a call posted while others run waits for a later
// frame even with no delay. A call that throws is logged and the others still run.
// Unscaled time, because a paused game (time scale 0) still hears from its SDKs; under the
// virtual clock the frame of every answer is fixed.
//
// The calls do not belong to a scene: they survive scene changes, so a call that touches
// a scene object must hold it through an engine::Ref. Main thread only.
class DelayedCalls final {
public:
    static void post(double seconds, std::function<void()> call);
    [[nodiscard]] static std::size_t pending();
    static void clear(); // drops every pending call (tests)
};

} // namespace platform
