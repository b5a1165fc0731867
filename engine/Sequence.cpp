/*
 * Runs coroutine sequences from a table keyed by id. start() takes over the coroutine handle and
 * resumes it at once; a wait is recorded through suspendOn(), and resumeDue() later resumes those
 * whose wait has ended, in the order the waits began. A sequence stopped while it executes is only
 * marked, and resume() destroys it once it has suspended.
 */
#include "engine/Sequence.h"

#include "engine/Guard.h"
#include "engine/Time.h"
#include "engine/WebRequest.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

struct Waiting {
    detail::WaitKind kind = detail::WaitKind::Frame;
    std::int64_t deadline = 0; // micros on the clock of its kind
    std::int64_t frame = 0; // frame in which the wait began
    std::function<bool()> until;
    std::uint64_t order = 0; // when the wait began, across all sequences
};

struct Running {
    Sequence::Handle handle;
    // Only compared by address in stopOwnedBy(), never dereferenced here.
    const Component* owner = nullptr;
    bool executing = false;
    bool stopRequested = false;
    bool waiting = false;
    Waiting wait;
};

struct Table {
    // Node-based, so a Running stays put while a nested start adds entries.
    std::unordered_map<SequenceId, Running> running;
    SequenceId lastId = 0;
    std::uint64_t lastOrder = 0;
};

Table& table() {
    static Table t;
    return t;
}

void resume(SequenceId id) {
    auto it = table().running.find(id);
    if (it == table().running.end())
        return;
    Running& r = it->second;
    r.executing = true;
    r.waiting = false;
    // The sequence may start or stop others, or itself. r stays valid, since stop() does not erase
    // an executing entry.
    r.handle.resume();
    r.executing = false;
    if (r.handle.done() || r.stopRequested) {
        r.handle.destroy();
        // Erased by id, because starts during the run may have rehashed the table and invalidated
        // the iterator.
        table().running.erase(id);
    }
}

bool isDue(const Waiting& w) {
    // Even a wait of zero seconds lasts until a later frame: begun in frame 10, it is first
    // considered in frame 11.
    if (Time::frameCount() <= w.frame)
        return false;
    switch (w.kind) {
    case detail::WaitKind::Scaled: return Time::frameTimeMicros() >= w.deadline;
    case detail::WaitKind::Unscaled: return Time::unscaledTimeMicros() >= w.deadline;
    case detail::WaitKind::Frame: return true;
    // An empty predicate is never due.
    case detail::WaitKind::Until: return w.until && w.until();
    }
    return false;
}

} // namespace

void Sequence::promise_type::unhandled_exception() noexcept { detail::logCaughtException("sequence"); }

void detail::suspendOn(Sequence::Handle h, WaitKind kind, double seconds, std::function<bool()> until) {
    auto it = table().running.find(h.promise().id);
    assert(it != table().running.end() && "co_await in a sequence that was not started");
    Running& r = it->second;
    Waiting& w = r.wait;
    w.kind = kind;
    w.frame = Time::frameCount();
    // Gives resumeDue() its sort key and tells this wait from the sequence's later ones.
    w.order = ++table().lastOrder;
    w.until = std::move(until);
    // Negative times count as zero; 0.25 seconds becomes 250000 micros.
    const auto micros = static_cast<std::int64_t>(std::llround(std::max(0.0, seconds) * 1e6));
    // Scaled waits count from the frame's time, even when they begin inside a fixed step.
    w.deadline = (kind == WaitKind::Unscaled ? Time::unscaledTimeMicros() : Time::frameTimeMicros()) + micros;
    r.waiting = true;
}

// A request that is already done does not suspend, so the sequence goes straight on.
bool detail::WebAwaiter::await_ready() const noexcept { return request->isDone(); }

void detail::WebAwaiter::await_suspend(Sequence::Handle h) {
    suspendOn(h, WaitKind::Until, 0, [r = request] { return r->isDone(); });
}

SequenceId SequenceScheduler::start(Sequence sequence, const Component* owner) {
    Sequence::Handle h = sequence.release();
    if (!h)
        return 0;
    // Ids count up from 1, leaving 0 to say that nothing was started.
    const SequenceId id = ++table().lastId;
    h.promise().id = id;
    Running r;
    r.handle = h;
    r.owner = owner;
    // Entered before the first resume, because suspendOn() finds the entry by the id in the
    // promise.
    table().running.emplace(id, std::move(r));
    resume(id);
    // The sequence may already have finished here; isRunning() is then false for this id.
    return id;
}

void SequenceScheduler::stop(SequenceId id) {
    auto it = table().running.find(id);
    if (it == table().running.end())
        return;
    if (it->second.executing) {
        it->second.stopRequested = true; // destroyed when it next suspends
        return;
    }
    it->second.handle.destroy();
    table().running.erase(it);
}

void SequenceScheduler::stopOwnedBy(const Component* owner) {
    // Collected first, since stop() erases from the table being walked.
    std::vector<SequenceId> ids;
    for (const auto& [id, r] : table().running)
        if (r.owner == owner)
            ids.push_back(id);
    for (SequenceId id : ids)
        stop(id);
}

bool SequenceScheduler::isRunning(SequenceId id) {
    auto it = table().running.find(id);
    return it != table().running.end() && !it->second.stopRequested;
}

std::size_t SequenceScheduler::runningCount() { return table().running.size(); }

void SequenceScheduler::resumeDue() {
    // Chosen before any of them runs, so a sequence started by a resumed one is not picked in this
    // pass. The sort is needed because the hash table has no useful order.
    std::vector<std::pair<std::uint64_t, SequenceId>> due;
    for (const auto& [id, r] : table().running)
        if (r.waiting && !r.stopRequested && isDue(r.wait))
            due.emplace_back(r.wait.order, id);
    std::sort(due.begin(), due.end());
    for (const auto& [order, id] : due) {
        // An equal order shows that this is still the wait found due above, not a newer one.
        auto it = table().running.find(id);
        // An earlier sequence of this frame may have stopped this one.
        if (it != table().running.end() && it->second.waiting && it->second.wait.order == order)
            resume(id);
    }
}

// If called from inside a sequence, that one is only marked and goes when it suspends.
void SequenceScheduler::stopAll() {
    std::vector<SequenceId> ids;
    for (const auto& [id, r] : table().running)
        ids.push_back(id);
    for (SequenceId id : ids)
        stop(id);
}

} // namespace engine
