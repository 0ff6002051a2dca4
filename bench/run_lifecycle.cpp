// Whole runs of the main scene headless: one run of stage 1 from the tap to the result dialog, the
// reload of the main scene that starts the next run, and the peak memory of the real executable.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <fstream>
#include <string>

#include "../tests/game/run/RunWorld.h"
#include "platform/core/Log.h"

namespace {

using Kelvra::Dialogs::DialogId;

void BM_RunStageOneFromTapToResult(benchmark::State& state) {
    platform::Log::SetEnabled(false);
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<runtest::RunWorld>();
        world->Frames(2);
        state.ResumeTiming();
        world->Tap();
        int frames = 0;
        while (!world->Dialogs().GetDialog(DialogId::ResultDialog) && frames < 3000) {
            world->Frames(1);
            ++frames;
        }
        state.counters["frames"] = frames;
        if (frames >= 3000) state.SkipWithError("the run never reached the result dialog");
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    platform::Log::SetEnabled(true);
}
BENCHMARK(BM_RunStageOneFromTapToResult)->Unit(benchmark::kMillisecond)->Iterations(5);

// The collect button's path: the result dialog closes, the main scene loads at the end of the frame and
// its components start in the next one.
void BM_ReloadMainScene(benchmark::State& state) {
    platform::Log::SetEnabled(false);
    runtest::RunWorld world;
    world.Frames(2);
    for (auto _ : state) {
        world.Dialogs().Hide(DialogId::TopDialog);
        world.engine->LoadScene("MainScene");
        world.Frames(2);
    }
    if (!world.Dialogs().isCurrentDialogId(DialogId::TopDialog))
        state.SkipWithError("the reload did not reach Ready");
    platform::Log::SetEnabled(true);
}
BENCHMARK(BM_ReloadMainScene)->Unit(benchmark::kMillisecond);

// Peak resident memory of the executable running stage 1 to the result dialog.
void BM_HeadlessRunPeakMemory(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "diskrider_bench_memory";
    std::filesystem::create_directories(dir / "data");
    std::ofstream(dir / "script.txt") << "10 down 540 960\n14 up\n";
    // The executable sits in the build folder, one level above this benchmark.
    const std::string exe =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "diskrider").string();
    long peakKb = 0;
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0) {
            const std::string data = (dir / "data").string(), script = (dir / "script.txt").string();
            execl(exe.c_str(), exe.c_str(), "--headless", "--assets", DISKRIDER_ASSET_DIR, "--data-dir",
                  data.c_str(), "--script", script.c_str(), "--max-frames", "700",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the executable failed");
        peakKb = usage.ru_maxrss;
    }
    state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_HeadlessRunPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
