#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

struct SoakOptions {
    int runs = 100;
    int processes = 4;  // the runs are shared out over this many processes, one after another
    std::uint64_t seed = 1;
    std::filesystem::path dataDir;
    int maxFramesPerRun = 20000;  // a run that lasts longer counts as a fault
};

// Plays the runs and checks the invariants after every frame and every run; prints a summary and
// returns the number of faults.
int Soak(const SoakOptions& options);

struct KillOptions {
    int kills = 1000;
    std::uint64_t seed = 1;
    std::filesystem::path dataDir;
    int longestLifeMs = 600;  // each game is killed at a random moment up to this long after it starts
};

// Kills the game with SIGKILL at random moments and reopens the store each time; returns the faults.
int KillTest(const KillOptions& options);

struct PowerCutOptions {
    std::size_t cuts = 1000;
    std::uint64_t seed = 1;
    std::filesystem::path dataDir;
    long long maxFrames = 200000;  // the session ends here even if it made fewer store ops than cuts
};

// Records a session's store ops and rebuilds the files as a power cut at each cut point could leave
// them; prints the figures and returns the faults.
int PowerCutTest(const PowerCutOptions& options);
