#pragma once

#include "engine/Image.h"
#include "engine/render/Backend.h"

#include <chrono>
#include <memory>
#include <optional>

namespace engine {

// The one game loop of every backend; the order of a frame is described in engine/Engine.h.
class GameLoop final {
public:
    explicit GameLoop(std::unique_ptr<render::Backend> backend);
    ~GameLoop();
    GameLoop(const GameLoop&) = delete;
    GameLoop& operator=(const GameLoop&) = delete;

    void frame();
    // Runs one frame and returns its picture (empty without a renderer).
    std::optional<ImageData> frameAndCapture();
    void runFrames(int count);
    // Frames until this much unscaled time has passed (at least one frame).
    void runFor(double seconds);
    // Frames until Application::quit(), at 60 per second of real time on every backend;
    // returns 0.
    int run();

    // On (the default), a frame on a real clock sleeps out the rest of its 1/60 s. A caller
    // whose frames are already paced (the browser's animation frames) turns it off, as its
    // frame must never block.
    void setPaced(bool paced) { m_paced = paced; }

    [[nodiscard]] render::Backend& backend() { return *m_backend; }
    [[nodiscard]] static GameLoop* current();

private:
    void step(std::optional<ImageData>* capture);
    [[nodiscard]] std::int64_t nextDeltaMicros();

    std::unique_ptr<render::Backend> m_backend;
    std::int64_t m_virtualFrames = 0;
    std::chrono::steady_clock::time_point m_last;
    bool m_first = true;
    bool m_paced = true;
};

} // namespace engine
