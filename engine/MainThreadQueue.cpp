#include "engine/MainThreadQueue.h"

#include "engine/Guard.h"

#include <string>

namespace engine {

MainThreadQueue& MainThreadQueue::instance() {
    static MainThreadQueue queue;
    return queue;
}

void MainThreadQueue::post(std::function<void()> task) {
    std::lock_guard lock(m_mutex);
    m_tasks.push_back(std::move(task));
}

void MainThreadQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(m_mutex);
        batch.swap(m_tasks);
    }
    // Each task on its own: one that throws costs neither the tasks after it nor the frame.
    for (auto& task : batch)
        guarded(task, [] { return std::string("main-thread task"); });
}

bool MainThreadQueue::empty() const {
    std::lock_guard lock(m_mutex);
    return m_tasks.empty();
}

void MainThreadQueue::clear() {
    std::lock_guard lock(m_mutex);
    m_tasks.clear();
}

} // namespace engine
