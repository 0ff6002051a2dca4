#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A headless bot run lasts at most this many frames (90 s) unless --max-frames says otherwise.
constexpr int kBotMaxFrames = 5400;

// Everything the command line can say, for both the window and the headless driver.
struct AppOptions {
    bool headless = false;
    std::filesystem::path assets;
    std::filesystem::path dataDir;
    std::filesystem::path script;
    std::filesystem::path events;
    std::filesystem::path state;
    std::filesystem::path screenshot;
    int maxFrames = 600;
    int frames = 30;
    int width = 0;  // --size WxH of the window or the screenshot; 0: the default
    int height = 0;
    std::uint64_t seed = 1;
    std::string scene = "MainScene";
    std::string language;
    std::vector<std::string> prefs;
    // The device reports no vibration motor.
    bool noVibrationSupport = false;
    // Headless: where the device clock starts (UTC); empty: the time of start-up.
    std::optional<std::chrono::system_clock::time_point> clockStart;
    // Log lines stay on whatever the game switches.
    bool verbose = false;
    // The bot plays (headless: one run, then it quits; the window: again and again, as an attract mode).
    bool bot = false;
    float botSkill = 1.0f;
};
