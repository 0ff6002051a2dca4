// Proof under load:
//   diskrider_soak --runs N [--processes P] [--seed S] [--data-dir DIR]
//     plays N runs over P processes, one after another, on one data folder, checking after every
//     frame that the record moved by at most one whole action and after every run that the managers,
//     advert handlers and objects are back where they were;
//   diskrider_soak --kills N [--seed S] [--data-dir DIR] [--longest-life MS]
//     kills a playing game with SIGKILL N times at random moments, restarting it on the same folder,
//     and checks that the store opens and holds a record whole actions could have produced;
//   diskrider_soak --power-cuts N [--seed S] [--data-dir DIR]
//     records every write and sync of the store during a session and rebuilds its files as a power
//     cut at N points could leave them, checking that the store opens and holds one of the session's
//     commits, never older than the last one a sync made durable.
// Exits with 1 when anything failed. Without --data-dir a fresh folder under the working one is used
// and removed afterwards.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/core/Log.h"
#include "soak/Soak.h"

int main(int argc, char** argv) {
    SoakOptions soak;
    KillOptions kill;
    PowerCutOptions powerCut;
    bool killMode = false, powerCutMode = false;
    std::filesystem::path dataDir;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        auto number = [&](long long least) {
            char* end = nullptr;
            const long long n = value ? std::strtoll(value, &end, 10) : 0;
            if (!value || *end != '\0' || n < least) {
                std::fprintf(stderr, "diskrider_soak: %s takes a whole number of %lld or more\n",
                             option.c_str(), least);
                std::exit(2);
            }
            ++i;
            return n;
        };
        if (option == "--runs")
            soak.runs = static_cast<int>(number(1));
        else if (option == "--processes")
            soak.processes = static_cast<int>(number(1));
        else if (option == "--kills")
            killMode = true, kill.kills = static_cast<int>(number(1));
        else if (option == "--power-cuts")
            powerCutMode = true, powerCut.cuts = static_cast<std::size_t>(number(1));
        else if (option == "--longest-life")
            kill.longestLifeMs = static_cast<int>(number(2));
        else if (option == "--seed")
            soak.seed = kill.seed = powerCut.seed = static_cast<std::uint64_t>(number(0));
        else if (option == "--data-dir" && value)
            dataDir = argv[++i];
        else {
            std::fprintf(stderr, "diskrider_soak: unknown option %s (see the top of apps/soak/main.cpp)\n",
                         option.c_str());
            return 2;
        }
    }
    const bool ownFolder = dataDir.empty();
    if (ownFolder) dataDir = std::filesystem::current_path() / (".soak-" + std::to_string(::getpid()));
    platform::Log::SetEnabled(false);
    int faults;
    if (powerCutMode) {
        powerCut.dataDir = dataDir;
        faults = PowerCutTest(powerCut);
    } else if (killMode) {
        kill.dataDir = dataDir;
        faults = KillTest(kill);
    } else {
        soak.dataDir = dataDir;
        faults = Soak(soak);
    }
    if (ownFolder && faults == 0) {
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }
    return faults == 0 ? 0 : 1;
}
