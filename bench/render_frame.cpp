// Whole-process measure of the window: frame times at 540 x 960 with the software renderer, the time
// from process start to the first drawn frame, and peak memory. Run it where a display exists, e.g.
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/render/bench/bench_render_frame
// It starts the diskrider executable next to the bench folder in screenshot mode for 600 frames.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

namespace {

std::filesystem::path Executable() {
    if (const char* given = std::getenv("DISKRIDER_EXE")) return given;
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "diskrider";
}

struct Run {
    bool ok = false;
    double p50 = 0, p99 = 0, firstFrame = 0, peakMegabytes = 0;
    std::string output;
};

Run RunScreenshot(int frames) {
    Run run;
    std::filesystem::path data = std::filesystem::temp_directory_path() / "diskrider_bench_data";
    std::filesystem::remove_all(data);
    std::string command = "\"" + Executable().string() + "\" --screenshot \"" +
                          (std::filesystem::temp_directory_path() / "diskrider_bench.png").string() +
                          "\" --frames " + std::to_string(frames) + " --data-dir \"" + data.string() +
                          "\" 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe)) run.output += buffer.data();
    int status = pclose(pipe);
    // The child was the only one reaped so far, so its peak resident size is the maximum.
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    std::smatch match;
    static const std::regex summary(R"(p50 ([0-9.]+) ms p99 ([0-9.]+) ms; first frame at ([0-9]+) ms)");
    if (status == 0 && std::regex_search(run.output, match, summary)) {
        run.p50 = std::stod(match[1]);
        run.p99 = std::stod(match[2]);
        run.firstFrame = std::stod(match[3]);
        run.ok = true;
    }
    return run;
}

void BM_MainSceneFrames(benchmark::State& state) {
    for (auto _ : state) {
        Run run = RunScreenshot(600);
        if (!run.ok) {
            state.SkipWithError(("the screenshot run failed (is there a display?): " + run.output).c_str());
            return;
        }
        state.counters["p50_ms"] = run.p50;
        state.counters["p99_ms"] = run.p99;
        state.counters["first_frame_ms"] = run.firstFrame;
        state.counters["peak_MB"] = run.peakMegabytes;
    }
}
BENCHMARK(BM_MainSceneFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
