// bench-gamescreen: the game screen's figures, printed as medians.
//   frame time      one frame of the game screen drawn by the software renderer at
//                   540 x 960, p50 and p99 over 3000 frames, once alone and once while
//                   solver threads search dealt puzzles without pause
//   help latency    from the press of start until the help button is usable, frames
//                   paced at 60 per second as a display would, over 200 dealt puzzles;
//                   the solver's own time alongside
#include "core/Logs.h"
#include "core/Random.h"
#include "engine/Engine.h"
#include "engine/Prefs.h"
#include "engine/render/Backend.h"
#include "puzzle/MachineNumbers.h"
#include "puzzle/NumberGame.h"
#include "screens/CanvasGameLevel.h"
#include "screens/CanvasGameNumbers.h"
#include "screens/nav/SceneManagerTarvo.h"
#include "screens/scenes/SceneBuilders.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

// The game scene past its level screen; the stored level is one no list holds, so each
// start deals a puzzle.
void showGameScreen(engine::GameLoop& loop) {
    engine::SceneManager::loadSceneNow(screens::SceneManagerTarvo::numbersScene);
    loop.frame();
    engine::Scene& scene = engine::SceneManager::activeScene();
    scene.findPath("Canvas/CanvasLevel")->getComponent<screens::CanvasGameLevel>()->buttonClickStartGame();
}

std::vector<double> frameTimes(engine::GameLoop& loop, int frames) {
    std::vector<double> out;
    out.reserve(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        const auto t0 = Clock::now();
        loop.frame();
        out.push_back(ms(Clock::now() - t0));
    }
    return out;
}

} // namespace

int main() {
    core::Logs::isDebug = false; // dealing logs every puzzle
    core::Logs::setSink([](core::LogLevel, std::string_view) {}); // and each load its list's size
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("bench-game-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    engine::Prefs::open(dir / "prefs.sqlite");
    engine::Prefs::setInt("LevelNumbers21", 999999);
    std::string error;
    auto backend = engine::render::Backend::create(engine::render::BackendKind::Offscreen, {540, 960}, &error);
    if (!backend) {
        std::fprintf(stderr, "bench-gamescreen: %s\n", error.c_str());
        return 1;
    }
    engine::GameLoop loop(std::move(backend));
    screens::scenes::registerNumbersGameScene();
    core::Random::seed(11);

    showGameScreen(loop);
    loop.runFrames(30);
    const std::vector<double> alone = frameTimes(loop, 3000);

    std::atomic<bool> stop{false};
    std::vector<std::thread> solvers;
    solvers.reserve(2);
    for (int t = 0; t < 2; ++t)
        solvers.emplace_back([&stop, t] {
            core::RandomStream rng(100 + static_cast<std::uint64_t>(t));
            while (!stop.load()) {
                puzzle::NumberGame g(rng);
                g.randomNumbers(0);
                auto m = std::make_shared<puzzle::MachineNumbers>(g.winNumber, g.gameNumbersOriginal);
                m->findSolutions();
            }
        });
    const std::vector<double> busy = frameTimes(loop, 3000);
    stop = true;
    for (std::thread& t : solvers)
        t.join();

    std::vector<double> latency;
    std::vector<double> solverTime;
    for (int i = 0; i < 200; ++i) {
        engine::SceneManager::loadSceneNow(screens::SceneManagerTarvo::numbersScene);
        loop.frame();
        engine::Scene& scene = engine::SceneManager::activeScene();
        auto* game = scene.findPath("Canvas")->getComponent<screens::CanvasGameNumbers>();
        const auto shown = Clock::now();
        scene.findPath("Canvas/CanvasLevel")->getComponent<screens::CanvasGameLevel>()->buttonClickStartGame();
        const std::shared_ptr<puzzle::MachineNumbers> solver = screens::CanvasGameNumbers::mn;
        auto next = shown;
        while (!game->helpButton->interactable) {
            next += std::chrono::microseconds(16'667);
            std::this_thread::sleep_until(next);
            loop.frame();
        }
        latency.push_back(ms(Clock::now() - shown));
        // The solver's own time, on this thread, for the same puzzle.
        puzzle::MachineNumbers again(solver->objectiveNumber, solver->numbers);
        const auto s0 = Clock::now();
        again.findSolutions();
        solverTime.push_back(ms(Clock::now() - s0));
    }

    std::printf("frame time alone          p50 %.2f ms  p99 %.2f ms\n", percentile(alone, 0.5),
                percentile(alone, 0.99));
    std::printf("frame time, solvers busy  p50 %.2f ms  p99 %.2f ms\n", percentile(busy, 0.5), percentile(busy, 0.99));
    std::printf("help button usable after start: median %.1f ms (p90 %.1f ms) over %zu dealt puzzles\n",
                percentile(latency, 0.5), percentile(latency, 0.9), latency.size());
    std::printf("solver alone: median %.2f ms (p90 %.2f ms)\n", percentile(solverTime, 0.5),
                percentile(solverTime, 0.9));

    engine::SceneManager::reset();
    engine::Prefs::close();
    std::filesystem::remove_all(dir);
    return 0;
}
