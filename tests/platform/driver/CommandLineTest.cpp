/*
 * Checks how the game's command line turns words into options, from single values up to a running
 * app. Timestamps go straight to ParseUtcTime, while whole command lines go through the Parse
 * helper, which builds an argv and hands it to ParseCommandLine. A refused command line shows up
 * as exit code 2, an accepted one as no exit code and filled options. One test also builds a
 * GameApp from the options and reads the effect back through the static Device and Log interfaces,
 * so it has to put the log state back afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "diskrider/CommandLine.h"
#include "diskrider/GameApp.h"
#include "platform/device/Device.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono;

TEST(UtcTime, ReadsOnlyTheOneShape) {
    // 2024 is a leap year, so 29 February must be accepted here, while the same day in 2023 is
    // among the refused strings below.
    EXPECT_EQ(ParseUtcTime("2024-02-29T23:59:58Z"),
              sys_days{year{2024} / 2 / 29} + hours{23} + minutes{59} + seconds{58});
    EXPECT_EQ(ParseUtcTime("1970-01-01T00:00:00Z"), system_clock::time_point{});
    // The first and last whole years the clock's nanoseconds hold; outside them the clock would wrap.
    EXPECT_EQ(ParseUtcTime("1678-01-01T00:00:00Z"), sys_days{year{1678} / 1 / 1});
    EXPECT_EQ(ParseUtcTime("2261-12-31T23:59:59Z"), sys_days{year{2261} / 12 / 31} + hours{23} + minutes{59} + seconds{59});
    // Most entries are one slip away from a valid time: a missing Z, a space for the T, a field
    // one past its range, a dropped digit. "+024" keeps the length right but puts a sign where a
    // digit belongs, and the trailing space checks that nothing may follow the Z.
    for (const char* bad :
         {"", "2024-02-29T23:59:58", "2024-02-29 23:59:58Z", "2023-02-29T00:00:00Z", "2024-13-01T00:00:00Z",
          "2024-01-01T24:00:00Z", "2024-01-01T00:60:00Z", "2024-01-01T00:00:60Z", "2024-1-01T00:00:00Z",
          "+024-01-01T00:00:00Z", "2024-01-01T00:00:00Z ", "1677-12-31T23:59:59Z", "2262-01-01T00:00:00Z",
          "0000-01-01T00:00:00Z", "9999-12-31T23:59:59Z"})
        EXPECT_FALSE(ParseUtcTime(bad)) << bad;
}

CommandLineResult Parse(std::vector<std::string> words) {
    words.insert(words.begin(), "diskrider");
    // The pointers borrow the buffers of the strings in words, so the program name has to be
    // inserted before this loop: growing the vector later could move the strings and leave argv
    // dangling.
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLine, DeviceAndLogOptionsReachTheGame) {
    TempDir dir;
    CommandLineResult parsed =
        Parse({"--headless", "--no-vibration-support", "--clock-start", "2024-12-18T08:00:00Z", "--verbose",
               "--data-dir", dir.path().string()});
    ASSERT_FALSE(parsed.exitCode);
    parsed.options.assets = DISKRIDER_ASSET_DIR;
    // The log switches are static and outlive the app, so both are saved before --verbose can
    // change them and restored below for the tests that follow.
    const bool keptOn = platform::Log::KeptOn();
    const bool requested = platform::Log::Requested();
    {
        // The inner block destroys the app before the log state is restored.
        GameApp app(parsed.options);
        EXPECT_FALSE(platform::Device::System().SupportsVibration());
        EXPECT_FALSE(platform::Device::Vibrator().IsSupported());
        EXPECT_EQ(platform::Device::Clock().UtcNow(), sys_days{year{2024} / 12 / 18} + hours{8});
        // With --verbose the log stays on even when code asks to switch it off.
        platform::Log::SetEnabled(false);
        EXPECT_TRUE(platform::Log::Enabled());
    }
    platform::Log::KeepOn(keptOn);
    platform::Log::SetEnabled(requested);

    const CommandLineResult plain = Parse({"--headless"});
    EXPECT_FALSE(plain.options.noVibrationSupport);
    EXPECT_FALSE(plain.options.clockStart);
    EXPECT_FALSE(plain.options.verbose);
    EXPECT_EQ(Parse({"--headless", "--clock-start", "yesterday"}).exitCode, 2);
}

TEST(CommandLine, SizeTakesWidthByHeightInPixels) {
    struct Case {
        const char* size;
        int width, height;  // 0: refused
    };
    for (const Case& c : std::vector<Case>{{"1080x1920", 1080, 1920},
                                           {"1280x720", 1280, 720},
                                           {"1x1", 1, 1},
                                           {"8192x8192", 8192, 8192},
                                           {"0x100", 0, 0},
                                           {"100x", 0, 0},
                                           {"x100", 0, 0},
                                           {"100", 0, 0},
                                           {"-5x10", 0, 0},
                                           {"9000x10", 0, 0},
                                           {"10x10x10", 0, 0},
                                           {"wide", 0, 0}}) {
        const CommandLineResult parsed = Parse({"--size", c.size});
        // A zero width marks a refused size, so the height is not looked at for those rows.
        if (c.width == 0) {
            EXPECT_EQ(parsed.exitCode, 2) << c.size;
            continue;
        }
        ASSERT_FALSE(parsed.exitCode) << c.size;
        EXPECT_EQ(parsed.options.width, c.width) << c.size;
        EXPECT_EQ(parsed.options.height, c.height) << c.size;
    }
    EXPECT_EQ(Parse({}).options.width, 0) << "no --size: the default window";
}

}  // namespace
