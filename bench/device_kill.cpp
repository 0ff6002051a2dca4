// The preference store under SIGKILL: a child saves increasing values and is killed at a random
// moment; every value whose save returned before the kill must read back, and the store must open.
//   bench_device_kill [--kills N] [--dir FOLDER]     (defaults: 1000 kills, a folder under the working one)
// Prints a summary and exits with 1 when any save was lost.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "platform/core/Log.h"
#include "platform/device/PreferenceStore.h"

namespace {

[[noreturn]] void SaveForever(const std::filesystem::path& file, int reportFd, std::int32_t from) {
    auto store = platform::PreferenceStore::OpenFile(file);
    for (std::int32_t value = from;; ++value) {
        store->SetInt("counter", value);
        store->SetString("text", std::to_string(value));
        if (!store->Save()) _exit(3);
        if (write(reportFd, &value, sizeof value) != sizeof value) _exit(4);
    }
}

std::int32_t LastReported(int readFd, std::int32_t last) {
    std::int32_t value;
    while (read(readFd, &value, sizeof value) == sizeof value) last = value;
    return last;
}

}  // namespace

int main(int argc, char** argv) {
    int kills = 1000;
    std::filesystem::path dir =
        std::filesystem::current_path() / (".bench-kill-" + std::to_string(::getpid()));
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--kills") == 0)
            kills = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--dir") == 0)
            dir = argv[i + 1];
    }
    std::filesystem::create_directories(dir);
    const auto file = dir / "preferences.db";
    std::mt19937 random(std::random_device{}());
    std::int32_t acknowledged = 0;
    int lost = 0, broken = 0, reopened = 0;
    auto started = std::chrono::steady_clock::now();

    for (int kill = 0; kill < kills; ++kill) {
        int fds[2];
        if (pipe(fds) != 0) return 2;
        pid_t child = fork();
        if (child < 0) return 2;
        if (child == 0) {
            close(fds[0]);
            platform::Log::SetEnabled(false);
            SaveForever(file, fds[1], acknowledged + 1);
        }
        close(fds[1]);
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(1000, 20000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        std::int32_t reported = LastReported(fds[0], acknowledged);
        close(fds[0]);
        if (!WIFSIGNALED(status)) ++broken;

        auto store = platform::PreferenceStore::OpenFile(file);
        if (store->File().empty()) ++broken;  // fell back to memory: the file did not open
        std::int32_t stored = store->GetInt("counter", 0);
        if (stored < reported || stored > reported + 1) {
            ++lost;
            std::printf("kill %d: reported %d, stored %d\n", kill, reported, stored);
        }
        acknowledged = std::max(stored, reported);
        ++reopened;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%d kills in %.1f s, %d saves acknowledged, %d lost, %d failures to open or run\n", reopened,
                seconds, acknowledged, lost, broken);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return lost == 0 && broken == 0 ? 0 : 1;
}
