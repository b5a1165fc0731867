#include "engine/BackgroundWork.h"

#include <condition_variable>
#include <mutex>

namespace engine {
namespace {

std::mutex g_mutex;
std::condition_variable g_ended;
int g_running = 0;

} // namespace

BackgroundWork::Ticket& BackgroundWork::Ticket::operator=(Ticket&& other) noexcept {
    if (this != &other) {
        end();
        m_live = other.m_live;
        other.m_live = false;
    }
    return *this;
}

void BackgroundWork::Ticket::end() {
    if (!m_live)
        return;
    m_live = false;
    {
        const std::lock_guard lock(g_mutex);
        --g_running;
    }
    g_ended.notify_all();
}

BackgroundWork::Ticket BackgroundWork::begin() {
    const std::lock_guard lock(g_mutex);
    ++g_running;
    return Ticket(true);
}

void BackgroundWork::waitAll() {
    std::unique_lock lock(g_mutex);
    g_ended.wait(lock, [] { return g_running == 0; });
}

int BackgroundWork::running() {
    const std::lock_guard lock(g_mutex);
    return g_running;
}

} // namespace engine
