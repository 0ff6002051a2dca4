/*
 * Kills a playing game at random moments, again and again on one data folder, and checks after
 * each kill that the saved progress is whole. A forked child plays and sends a report through a
 * pipe after each frame, while the parent reads along, picks the moment and sends SIGKILL. The
 * parent then opens the store itself and compares it with the last report: equal, or one action
 * further, is right. What the store holds becomes the starting point for the next kill.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <random>
#include <string>
#include <thread>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "soak/GameUnderTest.h"
#include "soak/Soak.h"

namespace {

// What the game tells the test after each frame, once that frame's saves are on disk.
struct Report {
    Record after;
    Collectable offer;  // on offer after the frame
    std::uint8_t activity = 0;
};

// Frames before a kill whose activity counts as "during" it.
constexpr std::size_t kRecentFrames = 10;

// Exits with 5 when the game did not start, 6 on a faulty frame and 4 when a report could not be
// sent; the parent takes each of these as an end before the kill.
[[noreturn]] void PlayUntilKilled(const std::filesystem::path& dataDir, std::uint64_t seed, int reportFd) {
    GameUnderTest game(dataDir, seed);
    if (!game.Started()) _exit(5);
    for (;;) {
        const GameUnderTest::Step step = game.Frame();
        if (!step.fault.empty()) _exit(6);
        // The offer after the frame is sent, not step.offer from before it: an action saved after
        // this report can only be paid from what is on offer now.
        const Report report{step.after, game.Offer(), step.activity};
        // The report crosses the pipe as raw bytes, so its fields must stay plain values without
        // pointers. It is far smaller than the size up to which pipe writes are atomic, so a kill
        // leaves no half report behind.
        if (write(reportFd, &report, sizeof report) != sizeof report) _exit(4);
    }
}

bool HasCorruptCopy(const std::filesystem::path& dataDir) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(dataDir, error), end; !error && it != end;
         it.increment(error))
        if (it->path().filename().string().find(".corrupt-") != std::string::npos) return true;
    return false;
}

}  // namespace

int KillTest(const KillOptions& options) {
    // The checks price the levels from the game's own tables.
    platform::Resources::SetRoot(DISKRIDER_ASSET_DIR);
    std::filesystem::create_directories(options.dataDir);
    SeedDataFolder(options.dataDir, 1000000000000);
    std::mt19937_64 random(options.seed);

    platform::DeviceOptions device;
    device.dataDir = options.dataDir;
    device.assetRoot = DISKRIDER_ASSET_DIR;
    platform::InstallHeadlessDevice(device);
    Record acknowledged = StoredRecord();
    platform::UninstallDevice();
    Collectable offer;

    int faults = 0, ahead = 0;
    long long frames = 0;
    int nearUpgrade = 0, nearCollect = 0, nearReload = 0, nearRunEnd = 0, nearPause = 0;
    const auto started = std::chrono::steady_clock::now();
    for (int kill = 0; kill < options.kills; ++kill) {
        int fds[2];
        if (pipe(fds) != 0) return faults + 1;
        std::fflush(stdout);
        const pid_t child = fork();
        if (child < 0) return faults + 1;
        if (child == 0) {
            close(fds[0]);
            PlayUntilKilled(options.dataDir, options.seed + static_cast<std::uint64_t>(kill) * 104729,
                            fds[1]);
        }
        // With the parent's own write end still open, the last drain would wait for ever instead
        // of meeting the end of the pipe.
        close(fds[1]);
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
        // The reports are read while the game plays, so the pipe never fills and stalls it.
        std::deque<std::uint8_t> recent;
        auto drain = [&] {
            Report report;
            while (read(fds[0], &report, sizeof report) == sizeof report) {
                acknowledged = report.after;
                offer = report.offer;
                recent.push_back(report.activity);
                if (recent.size() > kRecentFrames) recent.pop_front();
                ++frames;
            }
        };
        // longestLifeMs has to be at least 1, or the range of the distribution would be upside
        // down.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::microseconds(std::uniform_int_distribution<int>(
                                                   1000, options.longestLifeMs * 1000)(random));
        // Three kills in four aim at an action: once the game has pressed a button or asked for a
        // reload, the kill comes within the next few frames, where the action saves.
        const bool aimed = std::uniform_int_distribution<int>(0, 3)(random) != 0;
        bool armed = false;
        while (std::chrono::steady_clock::now() < deadline && !armed) {
            drain();
            armed = aimed && !recent.empty() && (recent.back() & Autoplay::Clicked) && frames > 0;
            if (!armed) std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        if (armed) {
            // A spin keeps to a delay of 0 to 300 microseconds more closely than a sleep could.
            const auto at = std::chrono::steady_clock::now() +
                            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 300)(random));
            while (std::chrono::steady_clock::now() < at) {
            }
        }
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // The child is gone, so blocking reads take what is left in the pipe and then meet its
        // end. These last reports raise the baseline the store is measured against.
        fcntl(fds[0], F_SETFL, 0);
        drain();
        close(fds[0]);
        if (!WIFSIGNALED(status)) {
            ++faults;
            std::printf("kill %d: the game ended before the kill (status %d)\n", kill, status);
        }
        std::uint8_t during = 0;
        // One kill can count for several kinds: activities 1 and 8 join to 9, both an upgrade and
        // a run's end.
        for (std::uint8_t activity : recent) during |= activity;
        nearUpgrade += (during & Autoplay::Upgrade) != 0;
        nearCollect += (during & Autoplay::Collect) != 0;
        nearReload += (during & Autoplay::Reload) != 0;
        nearRunEnd += (during & Autoplay::RunEnd) != 0;
        nearPause += (during & Autoplay::Pause) != 0;

        // The store must open as it is, and hold the last acknowledged record or one action past it.
        platform::InstallHeadlessDevice(device);
        const platform::PreferenceStore& store = platform::Device::Prefs();
        std::string problem;
        if (store.File().empty() || store.KeepsChangesInMemory())
            problem = "the store did not open from its file";
        if (problem.empty() && HasCorruptCopy(options.dataDir)) problem = "the store was found corrupt";
        const Record stored = StoredRecord();
        if (problem.empty()) problem = WhyUnsound(stored);
        // With 100 acknowledged and 50 on offer, 150 in the store passes as a collect caught
        // between its save and its report; 170 does not.
        if (problem.empty()) problem = WhyNotOneActionApart(acknowledged, offer, stored);
        platform::UninstallDevice();
        if (!problem.empty()) {
            ++faults;
            std::printf("kill %d: %s; acknowledged %s, stored %s\n", kill, problem.c_str(),
                        acknowledged.Describe().c_str(), stored.Describe().c_str());
        }
        if (!(stored == acknowledged)) ++ahead;
        // The next child starts from what the store holds, so the baseline moves even after a
        // fault, and one bad save is not blamed on later kills.
        acknowledged = stored;
        // A new process starts with nothing on offer.
        offer = {};
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf(
        "kill test: %d kills in %.1f s, %lld frames acknowledged, %d stores one action ahead of the last "
        "report; kills within %zu frames of an upgrade %d, a collect %d, a reload %d, a run's end %d; "
        "final record %s; %d faults\n",
        options.kills, seconds, frames, ahead, kRecentFrames, nearUpgrade, nearCollect, nearReload,
        nearRunEnd, acknowledged.Describe().c_str(), faults);
    (void)nearPause;
    return faults;
}
