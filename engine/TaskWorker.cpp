#include "engine/TaskWorker.h"

#include "engine/BackgroundWork.h"
#include "engine/MainThreadQueue.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "core/Logs.h"

namespace engine {
namespace {

class Worker final {
public:
    static Worker& instance() {
        static Worker worker;
        return worker;
    }

    void post(TaskWorker::Job job) {
        std::lock_guard lock(m_mutex);
        if (!m_thread.joinable()) {
            m_stop = false;
            m_thread = std::thread([this] { run(); });
        }
        // A virtual clock waits for the job, so a script sees its result on the same frame
        // however long the job takes.
        m_jobs.push_back({std::move(job), BackgroundWork::begin()});
        m_wake.notify_one();
    }

    void shutdown() {
        std::thread thread;
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
            m_jobs.clear();
            m_wake.notify_one();
            thread = std::move(m_thread);
        }
        if (thread.joinable())
            thread.join();
    }

    ~Worker() { shutdown(); }

private:
    // Results are posted until the worker is gone, so the queue must outlive it:
    // constructed first, it is destroyed last.
    Worker() { MainThreadQueue::instance(); }

    void run() {
        for (;;) {
            Pending pending;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
                if (m_stop)
                    return;
                pending = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            std::function<void()> done;
            try {
                done = pending.job();
            } catch (const std::exception& e) {
                core::Logs::write(core::LogLevel::Exception, std::string("a background job failed: ") + e.what());
            }
            if (done)
                MainThreadQueue::instance().post(std::move(done));
            pending.ticket.end(); // after the post, so the result waits in the queue
        }
    }

    struct Pending {
        TaskWorker::Job job;
        BackgroundWork::Ticket ticket;
    };
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Pending> m_jobs;
    std::thread m_thread;
    bool m_stop = false;
};

} // namespace

void TaskWorker::post(Job job) { Worker::instance().post(std::move(job)); }

void TaskWorker::shutdown() { Worker::instance().shutdown(); }

} // namespace engine
