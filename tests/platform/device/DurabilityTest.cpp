/*
 * Checks that a save which has returned survives the sudden death of its process. A forked child
 * saves a rising counter and reports each saved value through a pipe; the parent kills it after a
 * short random delay, then compares the last report with the reopened file. Five rounds share one
 * file, each continuing from the stored value.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "platform/device/PreferenceStore.h"
#include "support/TempDir.h"

namespace {

// The child saves 1, 2, 3, ... and reports each value on the pipe once Save has returned.
[[noreturn]] void SaveForever(const std::filesystem::path& file, int reportFd, std::int32_t from) {
    auto store = platform::PreferenceStore::OpenFile(file);
    for (std::int32_t value = from;; ++value) {
        store->SetInt("counter", value);
        store->SetString("text", std::to_string(value));
        // The exit code tells a failed save from a failed report, and _exit skips the cleanup
        // inherited from the test process.
        if (!store->Save()) _exit(3);
        if (write(reportFd, &value, sizeof value) != sizeof value) _exit(4);
    }
}

// The highest value the child reported before it died.
std::int32_t LastReported(int readFd) {
    std::int32_t last = 0;
    std::int32_t value;
    while (read(readFd, &value, sizeof value) == sizeof value) last = value;
    return last;
}

TEST(PreferenceStoreDurability, EverySaveThatReturnedSurvivesSigkill) {
    TempDir dir;
    const auto file = dir.path() / "preferences.db";
    std::mt19937 random(12345);
    std::int32_t acknowledged = 0;
    for (int kill = 0; kill < 5; ++kill) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            SaveForever(file, pipeFds[1], acknowledged + 1);
        }
        // The parent must close its own write end, or reading the reports would block instead of
        // ending.
        close(pipeFds[1]);
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(5000, 30000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with " << WEXITSTATUS(status);
        // A child killed before its first report leaves 0, so the previous round's value is the
        // floor.
        std::int32_t reported = std::max(acknowledged, LastReported(pipeFds[0]));
        close(pipeFds[0]);

        auto store = platform::PreferenceStore::OpenFile(file);
        std::int32_t stored = store->GetInt("counter", 0);
        EXPECT_GE(stored, reported) << "kill " << kill;
        // The kill can land between the save and its report: 8 stored with 7 reported is fine.
        EXPECT_LE(stored, reported + 1) << "kill " << kill;
        if (stored > 0) {
            EXPECT_EQ(store->GetString("text"), std::to_string(stored))
                << "both entries of one save go together";
        }
        acknowledged = stored;
    }
    EXPECT_GT(acknowledged, 0);
}

}  // namespace
