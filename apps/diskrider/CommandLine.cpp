#include "CommandLine.h"

#include <CLI/CLI.hpp>
#include <cctype>

std::optional<std::chrono::system_clock::time_point> ParseUtcTime(const std::string& text) {
    // Positions of the separators in "2024-12-18T08:00:00Z"; every other character is a digit.
    constexpr std::string_view kShape = "0000-00-00T00:00:00Z";
    if (text.size() != kShape.size()) return std::nullopt;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        if (kShape[i] == '0' ? !digit : text[i] != kShape[i]) return std::nullopt;
    }
    const auto number = [&](std::size_t at, std::size_t length) {
        return std::stoi(text.substr(at, length));
    };
    using namespace std::chrono;
    const year_month_day date{year{number(0, 4)}, month{static_cast<unsigned>(number(5, 2))},
                              day{static_cast<unsigned>(number(8, 2))}};
    const int hour = number(11, 2);
    const int minute = number(14, 2);
    const int second = number(17, 2);
    if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    return sys_days{date} + hours{hour} + minutes{minute} + seconds{second};
}

#include <charconv>

namespace {

constexpr int kLargestSide = 8192;

// "WxH" with both sides from 1 to 8192 pixels.
bool ParseSize(const std::string& text, int& width, int& height) {
    std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    auto number = [](std::string_view digits, int& value) {
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return error == std::errc() && end == digits.data() + digits.size() && value >= 1 && value <= kLargestSide;
    };
    std::string_view all(text);
    return number(all.substr(0, x), width) && number(all.substr(x + 1), height);
}

constexpr const char* kControls = R"(Controls in the window:
  click, touch or Space/Enter   tap: starts the run from the title screen
  drag up or down               tilt the arms during a run
  Up/Down arrows, mouse wheel   tilt the arms during a run
  Escape or P                   pause; Escape, P or a click resumes
  F11                           full screen on and off
  closing the window            quits)";

}  // namespace

CommandLineResult ParseCommandLine(int argc, char** argv) {
    CommandLineResult result;
    AppOptions& o = result.options;
    CLI::App cli{"Disk Rider: a one-finger arcade game"};
    cli.add_flag("--headless", o.headless, "Run without a window: fixed frames, scripted input");
    cli.add_option("--assets", o.assets, "The asset folder");
    cli.add_option("--data-dir", o.dataDir, "Where progress, settings and analytics are kept");
    cli.add_option("--script", o.script, "Headless input script, one '<frame> <command> [args]' a line");
    cli.add_option("--events", o.events, "Headless event log (JSON lines)");
    cli.add_option("--state", o.state, "Headless state dump written at exit (JSON)");
    cli.add_option("--max-frames", o.maxFrames, "Frames a headless run lasts at most")->check(CLI::NonNegativeNumber);
    cli.add_option("--seed", o.seed, "Seed of the game's random numbers");
    cli.add_option("--scene", o.scene, "The first scene");
    cli.add_option("--language", o.language, "Overrides the system language (for example Japanese)");
    cli.add_option("--pref", o.prefs, "KEY=VALUE written to the stored progress before start (repeatable)");
    cli.add_option("--screenshot", o.screenshot, "Render in a window and write a PNG of the last frame");
    cli.add_flag("--no-vibration-support", o.noVibrationSupport, "The device reports no vibration motor");
    cli.add_option_function<std::string>(
        "--clock-start",
        [&o](const std::string& text) {
            o.clockStart = ParseUtcTime(text);
            if (!o.clockStart)
                throw CLI::ValidationError("--clock-start", "expected YYYY-MM-DDTHH:MM:SSZ, got " + text);
        },
        "Headless: the device clock's start in UTC, YYYY-MM-DDTHH:MM:SSZ");
    cli.add_flag("--verbose", o.verbose, "Log lines stay on whatever the game switches");
    cli.add_option("--frames", o.frames, "Frames rendered before the screenshot")->check(CLI::PositiveNumber);
    std::string size;
    cli.add_option("--size", size, "WxH pixels of the window or the screenshot (the game keeps its 9:16 layout)")
        ->check([&o](const std::string& text) {
            return ParseSize(text, o.width, o.height)
                       ? std::string()
                       : "expected WIDTHxHEIGHT, each from 1 to " + std::to_string(kLargestSide) + ", got '" + text +
                             "'";
        });
    cli.footer(kControls);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = cli.exit(error);
        result.exitCode = code == 0 ? 0 : 2;
    }
    return result;
}
