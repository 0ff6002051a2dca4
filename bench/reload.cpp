// The reload of the main scene that starts every run after the first (the result dialog's collect
// button loads it at the end of the frame; its components start in the next), timed one reload at a
// time so the median and the 99th percentile can be read, with the store on disk as the game has it
// and, beside it, in memory. Also counts the heap allocations and the store's disk transactions of one
// reload.
//   bench_reload [--reloads N] [--trace-allocations K]   (default 400, after 20 unmeasured ones; with K,
//   the allocations of one reload with the store on disk are gathered by call stack and the K most
//   frequent stacks printed)
// Targets: median at most 0.4 ms, 99th percentile at most 1 ms, store on disk.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "diskrider/GameApp.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"

#include "AllocationCounter.h"
#include "AllocationSampler.h"

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
using Clock = std::chrono::steady_clock;

struct Figures {
    double median = 0, p90 = 0, p99 = 0, worst = 0;
    double allocations = 0;  // per reload
    double commits = 0;      // transactions the store wrote, per reload
};

Figures Measure(bool onDisk, int reloads, int trace = 0) {
    // Not /tmp, which may live in memory.
    const auto folder = std::filesystem::current_path() / (".bench-reload-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    AppOptions options;
    options.headless = true;
    options.assets = DISKRIDER_ASSET_DIR;
    if (onDisk) options.dataDir = folder;
    auto app = std::make_unique<GameApp>(options);
    platform::Log::SetEnabled(false);
    if (!app->Start()) {
        std::fprintf(stderr, "reload: the game did not start: %s\n", app->StartupError().c_str());
        std::exit(1);
    }
    app->Frame(kFrameTime);
    app->Frame(kFrameTime);
    auto reload = [&] {
        app->engine().LoadScene("MainScene");
        app->Frame(kFrameTime);
        app->Frame(kFrameTime);
    };
    for (int i = 0; i < 20; ++i) reload();
    if (trace > 0) {
        AllocationSampler::Instance().Install();
        AllocationSampler::Instance().BeginFrame();
        reload();
        AllocationSampler::Instance().EndFrame(true);
        allocationHook = nullptr;
        AllocationSampler::Instance().Print(trace);
    }
    std::vector<double> times;
    const std::size_t before = allocations;
    const std::uint64_t commitsBefore = platform::Device::Prefs().CommitCount();
    for (int i = 0; i < reloads; ++i) {
        const auto start = Clock::now();
        reload();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    Figures figures;
    figures.allocations = static_cast<double>(allocations - before) / reloads;
    figures.commits = static_cast<double>(platform::Device::Prefs().CommitCount() - commitsBefore) / reloads;
    std::sort(times.begin(), times.end());
    figures.median = times[times.size() / 2];
    figures.p90 = times[times.size() * 90 / 100];
    figures.p99 = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    figures.worst = times.back();
    app.reset();
    std::filesystem::remove_all(folder);
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    int reloads = 400, trace = 0;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--reloads") == 0) reloads = std::max(10, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--trace-allocations") == 0) trace = std::max(0, std::atoi(argv[i + 1]));
    }
    if (trace > 0) {
        Measure(true, 10, trace);
        return 0;
    }
    // The two take turns, so a busy moment of the machine weighs on both.
    Figures disk = Measure(true, reloads), memory = Measure(false, reloads);
    for (int round = 0; round < 2; ++round) {
        const Figures d = Measure(true, reloads), m = Measure(false, reloads);
        if (d.median < disk.median) disk = d;
        if (m.median < memory.median) memory = m;
    }
    std::printf("main scene reload (load at the end of a frame, then two frames), %d reloads, best of 3 rounds:\n",
                reloads);
    std::printf("  %-16s median %6.3f ms  p90 %6.3f ms  p99 %6.3f ms  worst %6.3f ms  %6.0f allocations  %4.1f "
                "store commits\n",
                "store on disk", disk.median, disk.p90, disk.p99, disk.worst, disk.allocations, disk.commits);
    std::printf("  %-16s median %6.3f ms  p90 %6.3f ms  p99 %6.3f ms  worst %6.3f ms  %6.0f allocations\n",
                "store in memory", memory.median, memory.p90, memory.p99, memory.worst, memory.allocations);
    std::printf("  disk / memory: median %.2f, p99 %.2f (targets on disk: median at most 0.4 ms, p99 at most 1 ms)\n",
                disk.median / memory.median, disk.p99 / memory.p99);
    return 0;
}
