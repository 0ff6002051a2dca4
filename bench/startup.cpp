// Start-up of the executables, process by process: the headless game from exec to the end of its first
// frame (its state dump's first byte), and out again, beside the same executable doing nothing but read its command line, a program
// that loads no library of its own, and the window executable doing nothing. It also counts the shared
// libraries the headless run loads and names any window, sound, font or picture library among them.
//   bench_startup [--runs N]   (default 60 runs of each, after 3 unmeasured ones; DISKRIDER_EXE and
//   DISKRIDER_WINDOW_EXE name other executables to measure)
// Target: the headless run to its first frame at most 10 ms, none of those libraries loaded.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::filesystem::path BuildFolder() {
    // The executables sit in the build folder, one level above this benchmark.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
}

// Wall time of one process from spawn to exit, in ms; negative when it failed.
double RunOnce(const std::vector<std::string>& command, char** environment) {
    std::vector<char*> argv;
    for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t child = 0;
    const int error = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environment);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return -1;
    int status = 0;
    waitpid(child, &status, 0);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

// Wall time from spawn to the first byte the process writes on stdout, in ms: with "--state
// /dev/stdout" and one frame, the end of start-up and the first frame, before the process winds down.
double FirstOutput(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t child = 0;
    const int error = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (error != 0) {
        close(pipeEnds[0]);
        return -1;
    }
    char byte = 0;
    const ssize_t got = read(pipeEnds[0], &byte, 1);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    char rest[4096];
    while (read(pipeEnds[0], rest, sizeof rest) > 0) {
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return got == 1 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

struct Figures {
    double median = 0, p90 = 0, best = 0;
    bool failed = false;
};

Figures Measure(const std::vector<std::string>& command, int runs, bool toFirstOutput = false) {
    auto once = [&] { return toFirstOutput ? FirstOutput(command) : RunOnce(command, environ); };
    for (int warm = 0; warm < 3; ++warm) once();
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const double ms = once();
        if (ms < 0) return {0, 0, 0, true};
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[times.size() * 9 / 10], times.front(), false};
}

// The shared objects the loader started for this command (LD_DEBUG=libs "calling init" lines).
std::vector<std::string> LoadedLibraries(const std::vector<std::string>& command) {
    const auto log = std::filesystem::temp_directory_path() / ("diskrider_bench_libs_" + std::to_string(getpid()));
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) environment.emplace_back(*variable);
    environment.push_back("LD_DEBUG=libs");
    environment.push_back("LD_DEBUG_OUTPUT=" + log.string());
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    RunOnce(command, envp.data());
    std::vector<std::string> libraries;
    for (const auto& entry : std::filesystem::directory_iterator(log.parent_path())) {
        if (entry.path().filename().string().rfind(log.filename().string(), 0) != 0) continue;
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);)
            if (auto at = line.find("calling init: "); at != std::string::npos)
                libraries.push_back(line.substr(at + 14));
        std::filesystem::remove(entry.path());
    }
    return libraries;
}

bool IsWindowLibrary(const std::string& path) {
    static const char* const kNames[] = {"libSDL2", "libGL", "libEGL", "libGLES", "libX11", "libxcb", "libwayland",
                                         "libasound", "libpulse", "libfreetype", "libharfbuzz", "libfontconfig",
                                         "libpng", "libjpeg", "libtiff", "libwebp", "libicu", "libdrm", "libgbm"};
    const std::string name = std::filesystem::path(path).filename().string();
    for (const char* prefix : kNames)
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 60;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::max(5, std::atoi(argv[++i]));
    // DISKRIDER_EXE and DISKRIDER_WINDOW_EXE measure other builds (an earlier one, say) instead.
    const char* givenHeadless = std::getenv("DISKRIDER_EXE");
    const char* givenWindow = std::getenv("DISKRIDER_WINDOW_EXE");
    const std::string headless = givenHeadless ? givenHeadless : (BuildFolder() / "diskrider").string();
    const std::string window = givenWindow ? givenWindow : (BuildFolder() / "diskrider_window").string();
    const std::vector<std::string> firstFrame = {headless, "--headless", "--max-frames", "1", "--assets",
                                                 DISKRIDER_ASSET_DIR};

    std::vector<std::string> withState = firstFrame;
    withState.insert(withState.end(), {"--state", "/dev/stdout"});
    const Figures toFrame = Measure(withState, runs, true);
    const Figures game = Measure(firstFrame, runs);
    const Figures help = Measure({headless, "--help"}, runs);
    const Figures plain = Measure({"/bin/true"}, runs);
    const bool hasWindow = std::filesystem::exists(window);
    const Figures windowHelp = hasWindow ? Measure({window, "--help"}, runs) : Figures{0, 0, 0, true};
    if (toFrame.failed || game.failed || help.failed || plain.failed) {
        std::fprintf(stderr, "startup: a run failed\n");
        return 1;
    }
    std::printf("process, %d runs each               median ms   p90 ms   best ms   median / headless --help\n", runs);
    auto row = [&](const char* name, const Figures& f) {
        if (f.failed) return;
        std::printf("%-38s %8.2f %8.2f %9.2f %10.2f\n", name, f.median, f.p90, f.best, f.median / help.median);
    };
    row("headless, to the end of its first frame", toFrame);
    row("headless, first frame and out", game);
    row("headless --help (loads, parses, exits)", help);
    row("/bin/true", plain);
    row("window executable --help", windowHelp);
    std::printf("headless first frame beyond its own --help: %.2f ms (target: first frame at most 10 ms)\n",
                toFrame.median - help.median);

    const std::vector<std::string> libraries = LoadedLibraries(firstFrame);
    std::vector<std::string> window_libraries;
    for (const std::string& library : libraries)
        if (IsWindowLibrary(library)) window_libraries.push_back(library);
    std::printf("libraries the headless run loads: %zu; window, sound, font or picture ones: %zu\n",
                libraries.size(), window_libraries.size());
    for (const std::string& library : window_libraries) std::printf("  %s\n", library.c_str());
    if (hasWindow)
        std::printf("libraries the window executable loads for --help: %zu\n", LoadedLibraries({window, "--help"}).size());
    return window_libraries.empty() ? 0 : 1;
}
