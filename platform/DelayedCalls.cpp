#include "platform/DelayedCalls.h"

#include "engine/Guard.h"
#include "engine/MainThreadQueue.h"
#include "engine/Time.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace platform {
namespace {

struct State {
    // Keyed by due time in unscaled microseconds; a multimap keeps equal keys in insertion
    // order, which is the posting order.
    std::multimap<std::int64_t, std::function<void()>> calls;
    // The pump in the main-thread queue carries the generation it was queued with; a
    // clear() here leaves a stale one that then does nothing.
    std::uint64_t generation = 0;
    bool pumpQueued = false;
    std::int64_t pumpFrame = 0; // frame count when the pump was queued
};

State& state() {
    static State s;
    return s;
}

void queuePump();

void pump(std::uint64_t generation) {
    State& s = state();
    if (generation != s.generation)
        return;
    s.pumpQueued = false;
    const std::int64_t now = engine::Time::unscaledTimeMicros();
    std::vector<std::function<void()>> due;
    const auto end = s.calls.upper_bound(now);
    for (auto it = s.calls.begin(); it != end; ++it)
        due.push_back(std::move(it->second));
    s.calls.erase(s.calls.begin(), end);
    // Each call on its own, as the queue runs its tasks: one that throws is logged and costs
    // neither the calls after it nor the pump that carries the later ones.
    for (auto& call : due)
        engine::guarded(call, [] { return std::string("delayed call"); });
    if (!s.calls.empty() && !s.pumpQueued)
        queuePump();
}

// One pump at a time; it re-queues itself each frame while calls are pending.
void queuePump() {
    State& s = state();
    const std::uint64_t generation = ++s.generation;
    s.pumpQueued = true;
    s.pumpFrame = engine::Time::frameCount();
    engine::MainThreadQueue::instance().post([generation] { pump(generation); });
}

} // namespace

void DelayedCalls::post(double seconds, std::function<void()> call) {
    State& s = state();
    const double micros = std::isfinite(seconds) && seconds > 0 ? std::llround(seconds * 1e6) : 0;
    s.calls.emplace(engine::Time::unscaledTimeMicros() + static_cast<std::int64_t>(micros), std::move(call));
    // A queued pump runs in the next drain at the latest; one that has missed it was
    // dropped with the main-thread queue (tests clear it) and is replaced.
    if (!s.pumpQueued || engine::Time::frameCount() > s.pumpFrame + 1)
        queuePump();
}

std::size_t DelayedCalls::pending() { return state().calls.size(); }

void DelayedCalls::clear() {
    State& s = state();
    s.calls.clear();
    ++s.generation;
    s.pumpQueued = false;
}

} // namespace platform
