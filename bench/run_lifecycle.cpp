// Whole runs of the main scene headless: one run of stage 1 from the tap to the result dialog, the
// reload of the main scene that starts the next run, and the peak memory of the real executable.
#include <benchmark/benchmark.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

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

// The high-water mark of resident memory of a stopped process, in kB; -1 when it cannot be read.
long HighWaterKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Runs the executable and returns its peak resident memory in kB, read when it is about to exit; -1 on
// failure. The child's rusage is no use here: it also counts the pages it shared with this large process
// between fork and exec.
long RunAndMeasure(const std::string& exe, const std::vector<std::string>& args) {
    const pid_t child = fork();
    if (child == 0) {
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        // Without tracing the child just runs, and the parent reports no figure.
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0) raise(SIGSTOP);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFSTOPPED(status)) return -1;
    if (ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACEEXIT) != 0) {
        kill(child, SIGKILL);
        ptrace(PTRACE_CONT, child, nullptr, nullptr);
        waitpid(child, &status, 0);
        return -1;
    }
    ptrace(PTRACE_CONT, child, nullptr, nullptr);
    long peakKb = -1;
    for (;;) {
        waitpid(child, &status, 0);
        if (WIFEXITED(status) || WIFSIGNALED(status)) break;
        int signal = WSTOPSIG(status);
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            peakKb = HighWaterKb(child);
            signal = 0;
        } else if (signal == SIGTRAP) {
            signal = 0;  // the stop after exec
        }
        ptrace(PTRACE_CONT, child, nullptr, signal);
    }
    const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return clean ? peakKb : -1;
}

// Peak resident memory of the executable running stage 1 from a tap to the result dialog.
void BM_HeadlessRunPeakMemory(benchmark::State& state) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("diskrider_bench_memory_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "data");
    std::ofstream(dir / "script.txt") << "10 down 540 960\n14 up\n";
    // The executable sits in the build folder, one level above this benchmark.
    const std::string exe =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "diskrider").string();
    long peakKb = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(dir / "data");
        std::filesystem::create_directories(dir / "data");
        peakKb = RunAndMeasure(exe, {"--headless", "--assets", DISKRIDER_ASSET_DIR, "--data-dir",
                                     (dir / "data").string(), "--script", (dir / "script.txt").string()});
        if (peakKb < 0) state.SkipWithError("the executable failed or its memory could not be read");
    }
    state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_HeadlessRunPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
