// The window as a player starts it, on software GL: the bot plays stage 3 in diskrider_window (no
// screenshot mode, so the splash shows, the mixer runs on SDL's dummy audio driver and frames are paced
// at 60 a second) and --verbose reports at exit when the splash and the title came on screen, the frame
// times and the peak memory. Beside each figure its peer: the window executable's own --help (the
// loader's share of the splash time), the frame median, and the headless game's peak memory; and where
// the median run's frame time went (the window's work, the game, the drawing calls, the swap).
// Run it where a display exists, e.g.
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/bench_window [--runs N] [--frames F]
// (defaults: 3 runs of 1800 frames, the median run by title time reported).
// Targets: splash within 100 ms, title within 600 ms, frame p99 at most 12 ms, peak at most 100 MB.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::filesystem::path BuildFolder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
}

// DISKRIDER_WINDOW_EXE measures another build's window (an earlier one, say).
std::string WindowExecutable() {
    const char* given = std::getenv("DISKRIDER_WINDOW_EXE");
    return given ? given : (BuildFolder() / "diskrider_window").string();
}

std::string Output(const std::string& command) {
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return output;
    std::array<char, 4096> buffer{};
    while (size_t read = fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), read);
    pclose(pipe);
    return output;
}

struct WindowRun {
    bool ok = false;
    double splash = 0, title = 0, p50 = 0, p99 = 0, peak = 0;
    std::string parts;  // where the frame's time went, as the window reports it
};

WindowRun PlayOnce(int frames) {
    const auto folder = std::filesystem::temp_directory_path() / ("diskrider_bench_window_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "quit.txt") << frames << " quit\n";
    const std::string command = "SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 \"" +
                                WindowExecutable() +
                                "\" --bot --pref LEVEL_COUNT=3 --verbose --data-dir \"" + (folder / "data").string() +
                                "\" --script \"" + (folder / "quit.txt").string() + "\" --assets " DISKRIDER_ASSET_DIR;
    const std::string output = Output(command);
    std::filesystem::remove_all(folder);
    WindowRun run;
    std::smatch m;
    static const std::regex startup(R"(splash on screen at (\d+) ms, title at (\d+) ms; peak memory (\d+) MB)");
    static const std::regex frameTimes(R"(frame times over the whole run: median ([\d.]+) ms, p99 ([\d.]+) ms)");
    std::smatch f;
    if (!std::regex_search(output, m, startup) || !std::regex_search(output, f, frameTimes)) {
        std::fprintf(stderr, "window: no figures in the window's output:\n%s\n", output.c_str());
        return run;
    }
    run.ok = true;
    run.splash = std::stod(m[1]);
    run.title = std::stod(m[2]);
    run.peak = std::stod(m[3]);
    run.p50 = std::stod(f[1]);
    run.p99 = std::stod(f[2]);
    static const std::regex partsLine(R"(frame parts over the whole run: ([^\n]*))");
    if (std::smatch p; std::regex_search(output, p, partsLine)) run.parts = p[1];
    return run;
}

double MedianMs(const std::vector<std::string>& command, int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        std::vector<char*> argv;
        for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        const auto start = std::chrono::steady_clock::now();
        pid_t child = 0;
        if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) return -1;
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        waitpid(child, &status, 0);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The headless game's peak resident memory over the same number of frames of the bot on stage 3, MB.
// posix_spawn shares no pages with this process, so the child's own maximum resident size is its own.
double HeadlessPeak(int frames) {
    const std::vector<std::string> command = {(BuildFolder() / "diskrider").string(), "--headless", "--bot", "--pref",
                                              "LEVEL_COUNT=3", "--max-frames", std::to_string(frames), "--assets",
                                              DISKRIDER_ASSET_DIR};
    std::vector<char*> argv;
    for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int error = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return -1;
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 3, frames = 1800;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(120, std::atoi(argv[i + 1]));
    }
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::printf("window: skipped, there is no display (run it under xvfb-run)\n");
        return 0;
    }
    std::vector<WindowRun> all;
    for (int i = 0; i < runs; ++i) {
        WindowRun run = PlayOnce(frames);
        if (!run.ok) return 1;
        all.push_back(run);
    }
    std::sort(all.begin(), all.end(), [](const WindowRun& a, const WindowRun& b) { return a.title < b.title; });
    const WindowRun& r = all[all.size() / 2];
    const double help = MedianMs({WindowExecutable(), "--help"}, 20);
    const double headless = HeadlessPeak(frames);
    std::printf("window, stage 3 by the bot, %d frames, software GL, median of %d runs by title time:\n", frames, runs);
    std::printf("  splash on screen %6.0f ms   window executable --help %6.1f ms   ratio %.1f (target 100 ms)\n",
                r.splash, help, r.splash / help);
    std::printf("  title on screen  %6.0f ms   splash                   %6.0f ms   ratio %.1f (target 600 ms)\n",
                r.title, r.splash, r.title / r.splash);
    std::printf("  frame p99        %6.2f ms   frame p50                %6.2f ms   ratio %.2f (target 12 ms)\n", r.p99,
                r.p50, r.p99 / r.p50);
    std::printf("  peak memory      %6.0f MB   headless, same frames    %6.1f MB   ratio %.1f (target 100 MB)\n",
                r.peak, headless, r.peak / headless);
    if (!r.parts.empty()) std::printf("  frame parts      %s\n", r.parts.c_str());
    for (const WindowRun& run : all)
        std::printf("    run: splash %.0f ms, title %.0f ms, p50 %.2f ms, p99 %.2f ms, peak %.0f MB\n", run.splash,
                    run.title, run.p50, run.p99, run.peak);
    return 0;
}
