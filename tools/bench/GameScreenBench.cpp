// bench-gamescreen: the game screen's figures through Google Benchmark, the percentiles as
// counters.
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

#include <benchmark/benchmark.h>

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

// The game loop every benchmark draws with, made once in main.
engine::GameLoop* g_loop = nullptr;

void solversRunning(std::atomic<bool>& stop, std::vector<std::thread>& solvers) {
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
}

void reportFrames(benchmark::State& state, const std::vector<double>& ms) {
    double total = 0;
    for (double x : ms)
        total += x;
    state.SetIterationTime(total / 1e3);
    state.counters["p50_ms"] = percentile(ms, 0.5);
    state.counters["p99_ms"] = percentile(ms, 0.99);
}

void FrameAlone(benchmark::State& state) {
    showGameScreen(*g_loop);
    g_loop->runFrames(30);
    for (auto _ : state)
        reportFrames(state, frameTimes(*g_loop, 3000));
}

void FrameWhileSolversSearch(benchmark::State& state) {
    showGameScreen(*g_loop);
    g_loop->runFrames(30);
    std::atomic<bool> stop{false};
    std::vector<std::thread> solvers;
    solversRunning(stop, solvers);
    for (auto _ : state)
        reportFrames(state, frameTimes(*g_loop, 3000));
    stop = true;
    for (std::thread& t : solvers)
        t.join();
}

// From the press of start until the help button is usable, frames paced at 60 per second
// as a display would, over 200 dealt puzzles; the solver's own time alongside.
void HelpButtonAfterStart(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<double> latency;
        std::vector<double> solverTime;
        for (int i = 0; i < 200; ++i) {
            engine::SceneManager::loadSceneNow(screens::SceneManagerTarvo::numbersScene);
            g_loop->frame();
            engine::Scene& scene = engine::SceneManager::activeScene();
            auto* game = scene.findPath("Canvas")->getComponent<screens::CanvasGameNumbers>();
            const auto shown = Clock::now();
            scene.findPath("Canvas/CanvasLevel")->getComponent<screens::CanvasGameLevel>()->buttonClickStartGame();
            const std::shared_ptr<puzzle::MachineNumbers> solver = screens::CanvasGameNumbers::mn;
            auto next = shown;
            while (!game->helpButton->interactable) {
                next += std::chrono::microseconds(16'667);
                std::this_thread::sleep_until(next);
                g_loop->frame();
            }
            latency.push_back(ms(Clock::now() - shown));
            // The solver's own time, on this thread, for the same puzzle.
            puzzle::MachineNumbers again(solver->objectiveNumber, solver->numbers);
            const auto s0 = Clock::now();
            again.findSolutions();
            solverTime.push_back(ms(Clock::now() - s0));
        }
        double total = 0;
        for (double x : latency)
            total += x;
        state.SetIterationTime(total / 1e3);
        state.counters["median_ms"] = percentile(latency, 0.5);
        state.counters["p90_ms"] = percentile(latency, 0.9);
        state.counters["solver_median_ms"] = percentile(solverTime, 0.5);
        state.counters["solver_p90_ms"] = percentile(solverTime, 0.9);
    }
}

BENCHMARK(FrameAlone)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(FrameWhileSolversSearch)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(HelpButtonAfterStart)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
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
    g_loop = &loop;
    screens::scenes::registerNumbersGameScene();
    core::Random::seed(11);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    engine::SceneManager::reset();
    engine::Prefs::close();
    std::filesystem::remove_all(dir);
    return 0;
}
