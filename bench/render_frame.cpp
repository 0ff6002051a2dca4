// Whole-process measure of the window: frame times of the main scene at 540 x 960 with the software
// renderer (llvmpipe: LIBGL_ALWAYS_SOFTWARE is set for the run), the time from process start to the
// first drawn frame, and peak memory (VmHWM). Run it where a display exists, e.g.
//   xvfb-run -a build/release/bench/bench_render_frame
// It starts the diskrider executable next to the bench folder in screenshot mode for 600 frames: the
// title screen as the game starts ("idle") and a run from its first tap ("running"), each shown on the
// display, and once more drawn off screen (SDL's offscreen driver: no picture goes to a display server,
// which under Xvfb costs a few milliseconds a frame). A frame is
// timed from its start to the end of its rasterising (the screenshot mode waits for the renderer); the
// percentiles cover frames 2 to 600, the first one being the start-up figure.
// Targets: p99 at most 10 ms, first frame at most 300 ms, peak memory at most 150 MB.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

constexpr int kFrames = 600;

std::filesystem::path Executable() {
    if (const char* given = std::getenv("DISKRIDER_EXE")) return given;
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "diskrider";
}

struct Run {
    bool ok = false;
    double p50 = 0, p99 = 0, firstFrame = 0, peakMegabytes = 0;
    int frames = 0;
    std::string renderer;
    std::string output;
};

Run RunScreenshot(const std::string& name, const std::string& script, bool offscreen) {
    Run run;
    std::filesystem::path temp = std::filesystem::temp_directory_path();
    std::filesystem::path data = temp / ("diskrider_bench_" + name);
    std::filesystem::remove_all(data);
    std::string command = std::string(offscreen ? "env -u DISPLAY -u WAYLAND_DISPLAY " : "") +
                          "LIBGL_ALWAYS_SOFTWARE=1 \"" + Executable().string() + "\" --screenshot \"" +
                          (temp / ("diskrider_bench_" + name + ".png")).string() + "\" --frames " +
                          std::to_string(kFrames) + " --data-dir \"" + data.string() + "\"";
    if (!script.empty()) {
        std::filesystem::path file = temp / ("diskrider_bench_" + name + ".txt");
        std::ofstream(file) << script;
        command += " --script \"" + file.string() + "\"";
    }
    command += " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe)) run.output += buffer.data();
    int status = pclose(pipe);
    std::smatch match;
    static const std::regex summary(
        R"(p50 ([0-9.]+) ms p99 ([0-9.]+) ms \(([0-9]+) frames\); first frame at ([0-9]+) ms; peak memory ([0-9]+) MB; )"
        R"(drawn by (.*))");
    if (status == 0 && std::regex_search(run.output, match, summary)) {
        run.p50 = std::stod(match[1]);
        run.p99 = std::stod(match[2]);
        run.frames = std::stoi(match[3]);
        run.firstFrame = std::stod(match[4]);
        run.peakMegabytes = std::stod(match[5]);
        run.renderer = match[6];
        run.ok = true;
    }
    return run;
}

void MainSceneFrames(benchmark::State& state, const std::string& name, const std::string& script,
                     bool offscreen = false) {
    for (auto _ : state) {
        Run run = RunScreenshot(name, script, offscreen);
        if (!run.ok) {
            state.SkipWithError(("the screenshot run failed (is there a display?): " + run.output).c_str());
            return;
        }
        state.counters["frames"] = run.frames;
        state.counters["p50_ms"] = run.p50;
        state.counters["p99_ms"] = run.p99;
        state.counters["first_frame_ms"] = run.firstFrame;
        state.counters["peak_MB"] = run.peakMegabytes;
        state.SetLabel(run.renderer);
    }
}

void BM_MainSceneIdle(benchmark::State& state) {
    MainSceneFrames(state, "idle", "");
}
// The tap that starts the run, then the runner on its way: the shadow map is redrawn every frame.
void BM_MainSceneRunning(benchmark::State& state) {
    MainSceneFrames(state, "running", "10 down 540 960\n14 up\n");
}
void BM_MainSceneIdleOffscreen(benchmark::State& state) {
    MainSceneFrames(state, "idle_offscreen", "", true);
}
void BM_MainSceneRunningOffscreen(benchmark::State& state) {
    MainSceneFrames(state, "running_offscreen", "10 down 540 960\n14 up\n", true);
}
BENCHMARK(BM_MainSceneIdle)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainSceneRunning)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainSceneIdleOffscreen)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainSceneRunningOffscreen)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
