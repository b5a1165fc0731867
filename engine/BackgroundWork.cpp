/*
 * Keeps one mutex-guarded count of the jobs under way: begin() raises it and hands out a live
 * ticket, ending that ticket lowers it, and waitAll() sleeps on the condition variable until it
 * reads zero.
 */
#include "engine/BackgroundWork.h"

#include <condition_variable>
#include <mutex>

namespace engine {
namespace {

struct State {
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
};

// Never destroyed: a detached solver thread may end its ticket while the process exits,
// after static destructors have run.
State& state() {
    static State* const s = new State;
    return *s;
}

} // namespace

BackgroundWork::Ticket& BackgroundWork::Ticket::operator=(Ticket&& other) noexcept {
    if (this != &other) {
        // Ends the job this ticket held first; overwriting m_live alone would leave the count
        // raised and waitAll() blocked.
        end();
        m_live = other.m_live;
        other.m_live = false;
    }
    return *this;
}

void BackgroundWork::Ticket::end() {
    if (!m_live)
        return;
    // Cleared before the count drops, so the destructor after an explicit end() does nothing.
    m_live = false;
    State& st = state();
    {
        const std::lock_guard lock(st.mutex);
        --st.running;
    }
    st.ended.notify_all();
}

BackgroundWork::Ticket BackgroundWork::begin() {
    State& st = state();
    const std::lock_guard lock(st.mutex);
    ++st.running;
    return Ticket(true);
}

void BackgroundWork::waitAll() {
    State& st = state();
    std::unique_lock lock(st.mutex);
    st.ended.wait(lock, [&st] { return st.running == 0; });
}

int BackgroundWork::running() {
    State& st = state();
    const std::lock_guard lock(st.mutex);
    return st.running;
}

} // namespace engine
