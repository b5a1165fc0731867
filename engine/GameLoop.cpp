/*
 * Drives the engine one frame at a time: the public ways to run it all end in step(), which
 * advances the clocks, takes in queued tasks and input, calls the components, resumes sequences,
 * flushes and then draws. The backend decides whether time is virtual or real and whether there is
 * a renderer at all. Components are walked over fresh snapshots and checked again before each
 * call, because any callback may disable or destroy others.
 */
#include "engine/GameLoop.h"

#include "engine/Application.h"
#include "engine/BackgroundWork.h"
#include "engine/Input.h"
#include "engine/MainThreadQueue.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/WindowFocus.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/EventSystem.h"

#include <cmath>
#include <thread>

namespace engine {
namespace {

GameLoop* g_current = nullptr;
constexpr std::int64_t kFrameMicros = 16'667;

bool runnable(const Component* c) {
    return c->isActiveAndEnabled() && !c->isDestroying() && !c->gameObject()->isDestroying();
}

} // namespace

// The state reset here is static and outlives a loop, so a second loop in the same process would
// otherwise start with the first one's time and quit request.
GameLoop::GameLoop(std::unique_ptr<render::Backend> backend) : m_backend(std::move(backend)) {
    g_current = this;
    Time::reset();
    WindowFocus::reset();
    Input::clear();
    ui::EventSystem::reset();
    Application::clearQuit();
    Screen::setSize(m_backend->screenSize());
}

GameLoop::~GameLoop() {
    // A newer loop may have registered itself since; it stays current.
    if (g_current == this)
        g_current = nullptr;
}

GameLoop* GameLoop::current() { return g_current; }

std::int64_t GameLoop::nextDeltaMicros() {
    if (m_backend->virtualClock()) {
        // Frame n ends at n/60 s exactly (rounded to a microsecond), never a sum of deltas.
        const std::int64_t before = (m_virtualFrames * 1'000'000 + 30) / 60;
        ++m_virtualFrames;
        // Adding 30 before dividing by 60 rounds to nearest: frames 1, 2 and 3 end at 16667, 33333
        // and 50000, giving deltas of 16667, 16666 and 16667.
        return (m_virtualFrames * 1'000'000 + 30) / 60 - before;
    }
    const auto now = std::chrono::steady_clock::now();
    std::int64_t delta = kFrameMicros;
    // The first frame has no earlier moment to measure from, so it counts as a nominal one.
    if (!m_first)
        delta = std::chrono::duration_cast<std::chrono::microseconds>(now - m_last).count();
    m_first = false;
    m_last = now;
    return delta;
}

void GameLoop::step(std::optional<ImageData>* capture) {
    const auto started = std::chrono::steady_clock::now();
    const int fixedSteps = Time::beginFrame(nextDeltaMicros());
    Screen::setSize(m_backend->screenSize());

    MainThreadQueue::instance().drain();
    m_backend->pollEvents();
    Input::processEvents();

    Scene& scene = SceneManager::activeScene();
    for (Component* c : scene.componentSnapshot())
        if (runnable(c))
            c->ensureStarted();
    // Comes after the start pass so that jobs begun in start() there are waited for too; one begun
    // in update() is waited for in the next frame.
    if (m_backend->virtualClock())
        BackgroundWork::waitAll();
    for (int i = 0; i < fixedSteps; ++i) {
        Time::beginFixedStep();
        for (Component* c : scene.componentSnapshot()) {
            if (!runnable(c))
                continue;
            c->ensureStarted();
            // Checked again because start() may have disabled or destroyed the component.
            if (runnable(c))
                detail::guardedCall(c, "fixedUpdate", [](Component* x) { x->fixedUpdate(); });
        }
        Time::endFixedSteps();
    }
    for (Component* c : scene.componentSnapshot()) {
        if (!runnable(c))
            continue;
        c->ensureStarted();
        if (runnable(c))
            detail::guardedCall(c, "update", [](Component* x) { x->update(); });
    }
    SequenceScheduler::resumeDue();
    SceneManager::flush();

    if (render::Renderer* r = m_backend->renderer()) {
        render::SceneRenderer::draw(*r);
        // Read before present(), while the drawn picture is still in place. Without a renderer the
        // capture stays empty.
        if (capture)
            *capture = r->readPixels();
        r->present();
    } else {
        ui::EventSystem::refreshLayout();
    }

    if (m_paced && !m_backend->virtualClock()) {
        // vsync usually paces the window; this holds 60 fps where it does not (Xvfb).
        const auto spent = std::chrono::steady_clock::now() - started;
        const auto budget = std::chrono::microseconds(kFrameMicros);
        // A frame that took 5000 microseconds sleeps for the remaining 11667; one over budget does
        // not sleep.
        if (spent < budget)
            std::this_thread::sleep_for(budget - spent);
    }
}

void GameLoop::frame() { step(nullptr); }

std::optional<ImageData> GameLoop::frameAndCapture() {
    std::optional<ImageData> img;
    step(&img);
    return img;
}

void GameLoop::runFrames(int count) {
    for (int i = 0; i < count && !Application::quitRequested(); ++i)
        frame();
}

void GameLoop::runFor(double seconds) {
    const std::int64_t until = Time::unscaledTimeMicros() + std::llround(seconds * 1e6);
    // Runs at least one frame, even for zero seconds or after a quit request, whereas runFrames()
    // then runs none.
    do
        frame();
    while (Time::unscaledTimeMicros() < until && !Application::quitRequested());
}

int GameLoop::run() {
    // Left to itself a virtual clock still keeps to real time: nobody is waiting for it to
    // run ahead, and a spinning loop would only burn a core.
    auto next = std::chrono::steady_clock::now();
    while (!Application::quitRequested()) {
        frame();
        if (m_backend->virtualClock()) {
            // Counted from the planned moment, not from waking, so oversleeping does not add up
            // and a late frame is made good by shorter sleeps after it.
            next += std::chrono::microseconds(kFrameMicros);
            std::this_thread::sleep_until(next);
        }
    }
    return 0;
}

} // namespace engine
