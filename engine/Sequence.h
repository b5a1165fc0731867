#pragma once

// The browser build's libc++ has coroutines only under std::experimental.
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
} // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
} // namespace engine::coro
#endif
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class Component;
class WebRequest;

// A timed sequence: a C++20 coroutine returning engine::Sequence, started by a component
// with startSequence() and owned by it. It runs at once up to its first co_await and is
// resumed in the sequence phase of a later frame when its wait is over. It ends at its
// last statement, or with its owner: when the owner is destroyed, its object deactivated,
// or the scene unloaded, the coroutine frame is destroyed at its suspension point (locals
// are destroyed, nothing after the co_await runs). That happens at the destroy call, not in
// the end-of-frame flush, so a wait that ends later in the same frame never resumes it; a
// sequence that destroys its own owner runs on to its next co_await and ends there. An
// exception that escapes is logged and ends the sequence.
//
// Waits that end in the same frame resume in the order the waits began.
class [[nodiscard]] Sequence {
public:
    struct promise_type {
        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
        std::uint64_t id = 0; // given by the scheduler when started
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Sequence(Sequence&& other) noexcept : m_handle(other.m_handle) { other.m_handle = {}; }
    Sequence& operator=(Sequence&&) = delete;
    ~Sequence() {
        if (m_handle)
            m_handle.destroy();
    }
    Handle release() {
        Handle h = m_handle;
        m_handle = {};
        return h;
    }

private:
    explicit Sequence(Handle h) : m_handle(h) {}
    Handle m_handle;
};

// Identifies a started sequence; 0 is none.
using SequenceId = std::uint64_t;

namespace detail {
enum class WaitKind { Scaled, Unscaled, Frame, Until };
void suspendOn(Sequence::Handle h, WaitKind kind, double seconds, std::function<bool()> until);

struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) { suspendOn(h, kind, seconds, std::move(until)); }
    void await_resume() const noexcept {}
};

struct WebAwaiter {
    std::shared_ptr<WebRequest> request;
    bool await_ready() const noexcept;
    void await_suspend(Sequence::Handle h);
    const WebRequest& await_resume() const noexcept { return *request; }
};
} // namespace detail

// Waits this many seconds of scaled game time (stops while the time scale is 0).
inline detail::WaitAwaiter waitSeconds(double seconds) { return {detail::WaitKind::Scaled, seconds, {}}; }
// Waits this many seconds of unscaled time.
inline detail::WaitAwaiter waitRealSeconds(double seconds) { return {detail::WaitKind::Unscaled, seconds, {}}; }
// Resumes in the next frame.
inline detail::WaitAwaiter nextFrame() { return {detail::WaitKind::Frame, 0, {}}; }
// Checks the condition once per frame, from the next frame on, and resumes when it holds.
inline detail::WaitAwaiter waitUntil(std::function<bool()> condition) {
    return {detail::WaitKind::Until, 0, std::move(condition)};
}

// `co_await request` waits for a web answer and yields the finished request. The answer
// arrives in the queue phase of a frame, so the sequence resumes in that same frame's
// sequence phase; an answer already in does not suspend at all.
inline detail::WebAwaiter operator co_await(std::shared_ptr<WebRequest> request) { return {std::move(request)}; }

// The engine's table of running sequences. Components and the game loop use it; game code
// goes through Component::startSequence.
class SequenceScheduler final {
public:
    static SequenceId start(Sequence sequence, const Component* owner);
    static void stop(SequenceId id);
    static void stopOwnedBy(const Component* owner);
    [[nodiscard]] static bool isRunning(SequenceId id);
    [[nodiscard]] static std::size_t runningCount();
    static void resumeDue(); // the sequence phase of a frame
    static void stopAll();
};

} // namespace engine
