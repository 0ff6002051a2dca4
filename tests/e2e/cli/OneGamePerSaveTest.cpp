// Two copies of the game never share a save, and no output file of a run lands on it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Json.h"
#include "support/TempDir.h"

namespace {

using platform::Json;
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Result {
    int exitCode = -1;
    std::string output;
};

// The executable with a scratch home, so the window's default folder is a scratch one too.
Result RunGame(const TempDir& dir, const std::string& arguments) {
    const fs::path out = dir.path() / ("out-" + std::to_string(std::rand()) + ".txt");
    const fs::path home = dir.path() / "home";
    fs::create_directories(home / "share");
    const std::string command = "HOME=" + home.string() + " XDG_DATA_HOME=" + (home / "share").string() + " " +
                                DISKRIDER_EXE + " --assets " + DISKRIDER_ASSET_DIR + " " + arguments + " > " +
                                out.string() + " 2>&1";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out)};
}

// Whether some process holds the folder's lock now.
bool Locked(const fs::path& folder) {
    const int fd = ::open((folder / "diskrider.lock").c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!held) ::flock(fd, LOCK_UN);
    ::close(fd);
    return held;
}

// A second copy started on a folder in use exits 2 with one sentence naming the folder, and touches
// nothing; the first plays on and every one of its saves lands.
TEST(OneGamePerSave, ASecondCopyOnTheSameFolderExitsAndTheFirstKeepsEverySave) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    const std::string script = dir.Write("win.txt", ReadFile(fs::path(DISKRIDER_TEST_DATA_DIR) / "scripts" /
                                                             "stage_1_win.txt"))
                                   .string();
    // The first copy wins stage 1 and then idles until the test ends it.
    const fs::path firstEvents = dir.path() / "first.jsonl";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int out = ::open((dir.path() / "first.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(out, 2);
        execl(DISKRIDER_EXE, DISKRIDER_EXE, "--headless", "--assets", DISKRIDER_ASSET_DIR, "--data-dir", data.c_str(),
              "--script", script.c_str(), "--pref", "PLAY_COUNT=5", "--max-frames", "2000000000", "--events",
              firstEvents.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Whatever the test finds, the first copy does not outlive it.
    struct Reaper {
        pid_t child;
        void Now() {
            if (child <= 0) return;
            ::kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            child = -1;
        }
        ~Reaper() { Now(); }
    } reaper{child};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!Locked(data) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(Locked(data)) << "the first copy never took the folder";

    for (const std::string& mode : {std::string("--headless --max-frames 5"), std::string("--screenshot ") +
                                                                                   (dir.path() / "shot.png").string() +
                                                                                   " --frames 2 --size 90x160"}) {
        SCOPED_TRACE(mode);
        const Result second = RunGame(dir, mode + " --data-dir " + data.string() + " --pref PLAY_COUNT=99 --state " +
                                           (dir.path() / "second.json").string());
        EXPECT_EQ(second.exitCode, 2) << second.output;
        EXPECT_EQ(second.output, "diskrider: another copy of the game is using the data folder " + data.string() +
                                     "; close it first, or give this one a folder of its own with --data-dir\n");
        EXPECT_FALSE(fs::exists(dir.path() / "second.json")) << "nothing of the second run is written";
    }

    // Once the first has ended its run (and shown the result), it is stopped as a kill would (and
    // reaped when the test ends).
    while (ReadFile(firstEvents).find("\"ResultDialog\"") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    reaper.Now();
    ASSERT_NE(ReadFile(firstEvents).find("\"ResultDialog\""), std::string::npos) << ReadFile(dir.path() / "first.txt");
    const Result after = RunGame(dir, "--headless --max-frames 2 --data-dir " + data.string() + " --state " +
                                      (dir.path() / "after.json").string());
    ASSERT_EQ(after.exitCode, 0) << after.output;
    const Json afterState = Json::parse(ReadFile(dir.path() / "after.json"));
    EXPECT_EQ(afterState["player"]["PlayCount"], 6) << "the first copy's 5, then its run; never the second's 99";
    EXPECT_EQ(afterState["player"]["LevelCount"], 2);
}

// --events, --state or --screenshot naming the store, its side files or the lock is refused before
// anything runs, and the store keeps every byte.
TEST(OneGamePerSave, OutputFilesThatWouldLandOnTheStoreAreRefused) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    ASSERT_EQ(RunGame(dir, "--headless --max-frames 2 --data-dir " + data.string() + " --pref LEVEL_COUNT=3").exitCode, 0);
    const fs::path windowData = dir.path() / "home" / "share" / "Kelvra" / "Disk Rider";
    fs::create_directories(dir.path() / "link");
    fs::create_symlink(data / "preferences.db", dir.path() / "link" / "save.db");
    const std::string store = ReadFile(data / "preferences.db");

    struct Case {
        std::string arguments;
        std::string landsOn;
    };
    const Case cases[] = {
        {"--headless --events " + (data / "preferences.db").string(), "preferences.db"},
        {"--headless --state " + (data / "preferences.db-wal").string(), "preferences.db-wal"},
        {"--headless --state " + (data / "preferences.db-shm").string(), "preferences.db-shm"},
        {"--headless --events " + (data / "diskrider.lock").string(), "diskrider.lock"},
        {"--headless --state " + (data / ".." / "data" / "preferences.db").string(), "preferences.db"},
        {"--headless --events " + (dir.path() / "link" / "save.db").string(), "preferences.db"},
        {"--screenshot " + (data / "preferences.db").string() + " --frames 2 --size 90x160", "preferences.db"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Result result = RunGame(dir, c.arguments + " --data-dir " + data.string());
        EXPECT_EQ(result.exitCode, 2) << result.output;
        EXPECT_NE(result.output.find("would overwrite " + (data / c.landsOn).string()), std::string::npos)
            << result.output;
        EXPECT_EQ(ReadFile(data / "preferences.db"), store);
    }
    // The window plays on the player's own folder: its store is guarded without --data-dir.
    const Result window = RunGame(dir, "--events \"" + (windowData / "preferences.db").string() + "\"");
    EXPECT_EQ(window.exitCode, 2) << window.output;
    EXPECT_NE(window.output.find("would overwrite"), std::string::npos) << window.output;
    // A headless run without a folder keeps its progress in memory: any file is its own to write.
    EXPECT_EQ(RunGame(dir, "--headless --max-frames 2 --events " + (dir.path() / "preferences.db").string()).exitCode, 0);
}

// The install time is written by the first start and kept by every later process on the same store.
TEST(OneGamePerSave, TheInstallTimeIsKeptAcrossARestart) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    std::vector<std::string> installedAt;
    for (const char* clock : {"2020-01-01T00:00:00Z", "2024-06-01T12:00:00Z", "2030-03-03T03:03:03Z"}) {
        const fs::path state = dir.path() / "state.json";
        const Result run = RunGame(dir, std::string("--headless --max-frames 3 --data-dir ") + data.string() +
                                            " --clock-start " + clock + " --state " + state.string());
        ASSERT_EQ(run.exitCode, 0) << run.output;
        installedAt.push_back(Json::parse(ReadFile(state))["prefs"].value("KEY_INSTALLED_AT", ""));
    }
    ASSERT_FALSE(installedAt[0].empty());
    EXPECT_NE(installedAt[0].find("2020"), std::string::npos) << installedAt[0];
    EXPECT_EQ(installedAt[1], installedAt[0]);
    EXPECT_EQ(installedAt[2], installedAt[0]);
}

}  // namespace
