// bench-engine: the engine's speed and memory figures.
//   Frame200Widgets      one frame of a 200-widget scene (100 images, half of them rounded,
//                        100 labels) drawn by the software renderer at 540 x 960
//   StartToFirstFrame    the real program, started offscreen, until its first frame is drawn
//                        (process start, fonts, the demo scene), with its peak resident memory
// Without arguments each runs 5 times and the medians are printed.
#include "engine/Engine.h"
#include "engine/render/Backend.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Times the engine in two ways: frames drawn inside this process, and whole runs of the separate
// targetsix program. main stores this binary's directory in g_binDir before the benchmarks run,
// because the start-up benchmark looks for targetsix beside it. The frame benchmark reads its own
// current memory, while the start-up one takes the child's peak from the kernel when the child
// ends.
extern char** environ;

namespace {

using namespace engine;

std::filesystem::path g_binDir;

// The kernel gives the figure in kB: "VmRSS: 51200 kB" yields 50, as stod skips the leading blanks
// and stops at the unit. Returns 0 when the file or the line is absent.
double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void build200Widgets(Scene&) {
    GameObject* cam = GameObject::create("Main Camera");
    cam->tag = "MainCamera";
    cam->addComponent<Camera>();
    GameObject* canvas = GameObject::create("Canvas");
    canvas->addComponent<ui::Canvas>();
    GameObject* grid = GameObject::create("Grid", canvas);
    grid->rect.size = {1080, 1920};
    auto* layout = grid->addComponent<ui::GridLayoutGroup>();
    // Five columns take 5 x 210 + 4 x 5 = 1070 of the grid's 1080 units of width.
    layout->cellSize = {210, 180};
    layout->spacing = {5, 5};
    layout->columns = 5;
    for (int i = 0; i < 100; ++i) {
        GameObject* cell = GameObject::create("Cell" + std::to_string(i), grid);
        auto* image = cell->addComponent<ui::Image>();
        // Red runs from 40 to 139, so it stays within 8 bits and no two images share a colour.
        image->color = Color::rgba8(40 + i, 120, 200);
        image->cornerRadius = i % 2 ? 30.0f : 0.0f;
        cell->addComponent<ui::Button>();
        GameObject* label = GameObject::create("Text", cell);
        label->rect.stretch = true;
        auto* text = label->addComponent<ui::Text>();
        // Every third label, from 0, is Cyrillic and the others accented Latin; the number makes
        // each string different.
        text->text = i % 3 ? "Número " + std::to_string(i) : "Чисел " + std::to_string(i);
        text->fontSize = 40;
        text->raycastTarget = false;
    }
}

void Frame200Widgets(benchmark::State& state) {
    // Google Benchmark may call this function several times in one process, so each call begins
    // with a reset and a completed one ends with another.
    SceneManager::reset();
    std::string error;
    auto backend = render::Backend::create(render::BackendKind::Offscreen, {540, 960}, &error);
    if (!backend) {
        state.SkipWithError(error.c_str());
        return;
    }
    GameLoop loop(std::move(backend));
    SceneManager::registerScene("Bench", build200Widgets);
    SceneManager::loadSceneNow("Bench");
    loop.runFrames(3); // labels rendered once, textures cached
    for (auto _ : state)
        loop.frame();
    // Read before the reset below, while the scene is still loaded.
    state.counters["resident_MB"] = residentMegabytes();
    SceneManager::reset();
}

// One iteration is one whole life of the process: the clock starts before the spawn and stops once
// wait4 returns, so the program's exit counts too.
void StartToFirstFrame(benchmark::State& state) {
    const std::filesystem::path program = g_binDir / "targetsix";
    // The process id keeps benchmark runs going on at the same time out of each other's files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("bench-engine-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path script = dir / "first-frame.script";
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the child starts.
    std::ofstream(script) << "frames 1\n";
    const std::string dataDir = (dir / "data").string();
    std::vector<std::string> args = {program.string(), "--backend", "offscreen",    "--data-dir",
                                     dataDir,          "--script",  script.string()};
    // These pointers lead into the strings of args, which must stay alive and unchanged until the
    // last spawn. The list has to end with a null pointer.
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    double peakMegabytes = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        pid_t pid = 0;
        // posix_spawn returns the error number itself, 0 meaning success; environ gives the child
        // this process's environment.
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start targetsix");
            break;
        }
        int status = 0;
        rusage usage{};
        // wait4 reports the usage of this one child, so each start has its own peak.
        wait4(pid, &status, 0, &usage);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("targetsix failed");
            break;
        }
        state.SetIterationTime(seconds);
        // Linux gives ru_maxrss in kB, so 40960 becomes 40; the largest of the iterations is kept.
        peakMegabytes = std::max(peakMegabytes, usage.ru_maxrss / 1024.0);
    }
    state.counters["peak_resident_MB"] = peakMegabytes;
    // The error paths leave the loop with break, not return, so they reach this cleanup as well.
    std::filesystem::remove_all(dir);
}

BENCHMARK(Frame200Widgets)->Unit(benchmark::kMillisecond);
// Manual time makes the benchmark use the seconds given to SetIterationTime. With the default 5
// repetitions, 10 iterations make 50 starts.
BENCHMARK(StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    g_binDir = std::filesystem::canonical("/proc/self/exe").parent_path();
    std::vector<char*> args(argv, argv + argc);
    // Named strings, because args holds bare pointers to their characters.
    std::string repetitions = "--benchmark_repetitions=5";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    // Any argument of the caller's drops both defaults.
    if (argc == 1) {
        args.push_back(repetitions.data());
        args.push_back(aggregates.data());
    }
    int count = static_cast<int>(args.size());
    // Initialize removes the flags it knows and lowers count, so what remains is unrecognized.
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
