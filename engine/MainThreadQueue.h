#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// The only way other threads (web worker, game-services answers, speech worker) reach the
// main thread: they post a task, and the game loop runs the queued tasks at the start of
// every frame, before input. Tasks posted while draining run in the next frame. A task that
// throws is logged, like a component's callback, and the tasks after it still run.
class MainThreadQueue final {
public:
    static MainThreadQueue& instance();

    void post(std::function<void()> task); // any thread
    void drain(); // main thread only; runs tasks in post order
    [[nodiscard]] bool empty() const;
    void clear(); // drops pending tasks (scene teardown in tests)

private:
    mutable std::mutex m_mutex;
    std::vector<std::function<void()>> m_tasks;
};

} // namespace engine
