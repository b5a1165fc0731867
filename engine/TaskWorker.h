#pragma once

#include <functional>

namespace engine {

// One worker thread for pure work too slow for a frame (decoding and re-encoding a
// downloaded picture). A job runs there, in the order given, and touches no engine object;
// the task it returns (may be empty) is handed to the main thread through MainThreadQueue.
// shutdown() waits for the job in progress and drops those not begun; it runs at exit, and
// the next job starts the thread again.
class TaskWorker final {
public:
    using Job = std::function<std::function<void()>()>;
    static void post(Job job); // main thread
    static void shutdown();
};

} // namespace engine
