/*
 * Plays many runs in a row and counts what goes wrong, both in the saved progress and in what
 * builds up across scene reloads. Soak splits the runs among child processes that play one after
 * another on the same data folder, each going on from the record the last one left. PlayRuns steps
 * the game, reports faulty frames and runs that do not end, and waits after a finished run until
 * the next scene has settled. Only then does AfterRunChecks count managers, advert handlers and
 * objects. The children send their tallies back through a pipe, and the parent adds them up.
 */
#include "soak/Soak.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "Dialogs/DialogId.h"
#include "Manager/DialogManager.h"
#include "Manager/PlayerDataManager.h"
#include "platform/assets/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/device/Device.h"
#include "platform/device/RewardedAdverts.h"
#include "soak/GameUnderTest.h"

namespace {

using Kelvra::Dialogs::DialogId;

// Frames the top dialog has been current after a reload before the scene counts as settled.
constexpr int kSettleFrames = 10;

// The name of the stage the scene holds: scenes of different stages hold different numbers of objects.
std::string StageName(platform::Engine& engine) {
    std::string name;
    engine.VisitActive([&](platform::GameObject& object) {
        if (object.Name().rfind("Stage_", 0) != 0) return false;
        name = object.Name();
        return true;
    });
    return name;
}

// The checks made once a run is over and the next scene has settled; empty when all hold.
struct AfterRunChecks {
    std::map<std::string, std::size_t> objectsByStage;
    std::size_t advertHandlers = 0;

    std::string Check(platform::Engine& engine) {
        if (engine.FindObjectsOfType<Kelvra::Manager::PlayerDataManager>().size() != 1)
            return "not exactly one player-data manager";
        if (engine.FindObjectsOfType<Kelvra::Manager::DialogManager>().size() != 1)
            return "not exactly one dialog manager";
        const std::size_t handlers = platform::Device::Adverts().SubscriptionCount();
        // Zero means that no baseline has been taken yet; the first count becomes it.
        if (advertHandlers == 0) advertHandlers = handlers;
        if (handlers != advertHandlers)
            return "advert handlers went from " + std::to_string(advertHandlers) + " to " +
                   std::to_string(handlers);
        const std::size_t objects = platform::ObjectSlots::LiveCount();
        // emplace keeps the first count of a stage, so later visits are measured against that one
        // and slow growth cannot shift the baseline.
        auto [baseline, first] = objectsByStage.emplace(StageName(engine), objects);
        if (!first && objects != baseline->second)
            return "objects after a reload of " + baseline->first + ": " + std::to_string(objects) +
                   ", first " + std::to_string(baseline->second);
        return {};
    }
};

// Goes from child to parent as raw bytes, so it has to stay free of pointers and strings.
struct ProcessResult {
    int runs = 0;
    int faults = 0;
    int stuck = 0;  // runs that never ended (counted among the faults)
    long long frames = 0;
};

// One process's share of the runs; every change of money goes to the ledger.
ProcessResult PlayRuns(const SoakOptions& options, int runs, std::uint64_t seed, std::ofstream& ledger) {
    ProcessResult result;
    GameUnderTest game(options.dataDir, seed);
    if (!game.Started()) {
        std::printf("soak: the game did not start: %s\n", game.StartError().c_str());
        result.faults = 1;
        return result;
    }
    AfterRunChecks checks;
    bool runOver = false;
    int settled = 0;
    int framesThisRun = 0;
    auto fault = [&](const std::string& what) {
        ++result.faults;
        std::printf("soak: fault in process seed %llu after %d runs, frame %lld: %s\n",
                    static_cast<unsigned long long>(seed), result.runs, result.frames, what.c_str());
    };
    // Stuck runs do not count towards the limit of ten: 12 faults with 3 stuck ones among them
    // leave 9, and play goes on.
    while (result.runs < runs && result.faults - result.stuck < 10) {
        const GameUnderTest::Step step = game.Frame();
        ++result.frames;
        ++framesThisRun;
        if (!step.fault.empty())
            fault(step.fault + " (" + step.before.Describe() + " -> " + step.after.Describe() + ")");
        // Each ledger line holds the seed, the frame, the money before and after, and a word for
        // the cause.
        if (step.after.money != step.before.money)
            ledger << seed << ' ' << result.frames << ' ' << step.before.money << ' ' << step.after.money
                   << ' ' << (step.activity & Autoplay::Upgrade ? "upgrade" : "collect") << '\n';
        if (step.activity & Autoplay::RunEnd) runOver = true;
        if (framesThisRun > options.maxFramesPerRun) {
            // A run that never ends holds the game: one fault, and the scene is loaded again to go on.
            fault("a run lasting more than " + std::to_string(options.maxFramesPerRun) +
                  " frames: " + game.player().Describe() + ", " + step.after.Describe() + ", " +
                  game.player().DescribeBot(step.after.levelCount));
            ++result.stuck;
            framesThisRun = 0;
            game.app().engine().LoadScene("MainScene");
        }
        auto* dialogs = Kelvra::Manager::DialogManager::Instance();
        const bool onTop = dialogs && dialogs->GetCurrentDialogId() == DialogId::TopDialog;
        // The frame of a reload sets the count back to 0 even if the top dialog is already
        // current, so the settled frames are in a row and belong to the new scene.
        settled = onTop && !(step.activity & Autoplay::Reload) ? settled + 1 : 0;
        // runOver stays set from the run's end until the scene has settled, and is cleared here so
        // that a run counts once.
        if (runOver && settled >= kSettleFrames) {
            runOver = false;
            framesThisRun = 0;
            ++result.runs;
            if (std::string problem = checks.Check(game.app().engine()); !problem.empty()) fault(problem);
        }
    }
    return result;
}

}  // namespace

int Soak(const SoakOptions& options) {
    platform::Resources::SetRoot(DISKRIDER_ASSET_DIR);
    std::filesystem::create_directories(options.dataDir);
    SeedDataFolder(options.dataDir, 5000);
    const auto started = std::chrono::steady_clock::now();
    int runs = 0, faults = 0, stuck = 0;
    long long frames = 0;
    for (int p = 0; p < options.processes; ++p) {
        // 10 runs in 4 processes give shares of 3, 3, 2 and 2.
        const int share = options.runs / options.processes + (p < options.runs % options.processes ? 1 : 0);
        if (share == 0) continue;
        int report[2];
        if (pipe(report) != 0) return 1;
        // Text still in the buffer would be copied into the child and printed a second time by the
        // child's own flush.
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            close(report[0]);
            std::ofstream ledger(options.dataDir / "money-ledger.txt", std::ios::app);
            // Seed 2 and process 1 give 15839. The factor keeps these seeds apart from those of a
            // neighbouring base seed for up to 7919 processes.
            const ProcessResult result =
                PlayRuns(options, share, options.seed * 7919 + static_cast<std::uint64_t>(p), ledger);
            // _exit runs no destructors and flushes no streams, so the ledger here and stdout
            // below have to be written out by hand.
            ledger.close();
            const bool written = write(report[1], &result, sizeof result) == sizeof result;
            std::fflush(stdout);
            _exit(written ? 0 : 3);
        }
        // Once the parent's write end is closed, a child that dies without a result ends the read
        // below instead of leaving it waiting.
        close(report[1]);
        ProcessResult result;
        // Waits until the child has played its share, which keeps two games from using the folder
        // at once. When no whole result arrives, the tally stays at zeros and the process adds a
        // single fault.
        const bool read = ::read(report[0], &result, sizeof result) == sizeof result;
        close(report[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::printf("soak: process %d ended abnormally (status %d)\n", p, status);
            ++faults;
        }
        runs += result.runs;
        faults += result.faults;
        stuck += result.stuck;
        frames += result.frames;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    platform::DeviceOptions device;
    device.dataDir = options.dataDir;
    device.assetRoot = DISKRIDER_ASSET_DIR;
    platform::InstallHeadlessDevice(device);
    const Record last = StoredRecord();
    platform::UninstallDevice();
    std::printf(
        "soak: %d runs in %d processes, %lld frames in %.1f s, final record %s, %d faults (%d of them "
        "runs that never ended)\n",
        runs, options.processes, frames, seconds, last.Describe().c_str(), faults, stuck);
    return faults;
}
