/*
 * Turns argv into a checked AppOptions, plus notices for the player or an exit code. CLI11 writes
 * straight into the options struct while validators refuse single bad values. Once parsing has
 * succeeded and the gaps are filled with defaults, CheckOptions looks at combinations, folders and
 * stored values, and OutputOnTheStore runs last, only on options that passed. A set exitCode means
 * the text for the user has been printed and the caller should stop. The asset folder has to be
 * settled before CheckOptions, because the scene name is tested against the files in it.
 */
#include "CommandLine.h"
#include "OutputPaths.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <iostream>
#include <limits>

#include "Game/PrefOverrides.h"

// Tests the shape first and the calendar after it, so the conversions in between only meet groups
// of two or four digits and std::stoi cannot throw. 2024-02-30T00:00:00Z has the right shape but
// is refused as a date; 2024-02-29T23:59:59Z is accepted.
std::optional<std::chrono::system_clock::time_point> ParseUtcTime(const std::string& text) {
    // Positions of the separators in "2024-12-18T08:00:00Z"; every other character is a digit.
    constexpr std::string_view kShape = "0000-00-00T00:00:00Z";
    // The loop below indexes text by the length of kShape, so the sizes must be equal before it
    // starts.
    if (text.size() != kShape.size()) return std::nullopt;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        // std::isdigit is undefined for negative values, which a plain char above 127 can be;
        // hence the cast.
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
    // The numbers come from digits alone and cannot be negative, so upper limits are enough.
    // date.ok() knows the month lengths and leap years. A leap second, written as 60, is refused.
    if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    return sys_days{date} + hours{hour} + minutes{minute} + seconds{second};
}

namespace {

// The limit holds for each side by itself, so 8192x8192 is still accepted.
constexpr int kLargestSide = 8192;

// "WxH" with both sides from 1 to 8192 pixels.
bool ParseSize(const std::string& text, int& width, int& height) {
    // The split is at the first 'x'. In "640x480x2" the second part is "480x2", which is not a
    // number to its end, so the whole text is refused. The width is written before the height is
    // looked at, so the outputs count only when the result is true.
    std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    auto number = [](std::string_view digits, int& value) {
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // Reaching the end of the digits is what refuses "640px". std::from_chars takes neither
        // leading spaces nor a plus sign, and an empty side comes back as an error.
        return error == std::errc() && end == digits.data() + digits.size() && value >= 1 && value <= kLargestSide;
    };
    std::string_view all(text);
    return number(all.substr(0, x), width) && number(all.substr(x + 1), height);
}

constexpr const char* kControls = R"(Controls in the window:
  click, touch or Space/Enter   tap: starts the run from the title screen
  drag up or down               tilt the arms during a run
  Up/Down arrows, mouse wheel   tilt the arms during a run
  Tab or arrows on a dialog     move the focus ring; Enter or Space press that button
  Escape or P                   pause; Escape, P or a click resumes
  F11                           full screen on and off
  closing the window            quits)";

// A whole number of at least `least`; the message is a plain sentence, whatever was typed.
CLI::Validator WholeNumber(std::int64_t least) {
    // An empty string from the check means the value is accepted; any other text becomes the error
    // shown. With a least of 0, "12x" is not a whole number, "-5" is below the range, and
    // "3000000000" fits the 64-bit number but is above the largest int.
    return CLI::Validator(
        [least](std::string& value) -> std::string {
            const std::string range = std::to_string(least) + " or more";
            std::int64_t number = 0;
            const char* end = value.data() + value.size();
            auto [at, error] = std::from_chars(value.data(), end, number);
            // A number too long for 64 bits still moves `at` past its last digit, so it counts as
            // a number here and is left to the range tests.
            if (value.empty() || at != end || (error != std::errc() && error != std::errc::result_out_of_range))
                return "takes a whole number (" + range + "), and \"" + value + "\" is not one";
            if ((error == std::errc::result_out_of_range && value.front() == '-') || number < least)
                return "must be " + range + ", and " + value + " is not";
            // The number is read as 64 bits, but the options this guards are ints, so the upper
            // limit is that of int.
            if (error == std::errc::result_out_of_range || number > std::numeric_limits<int>::max())
                return "must be " + range + ", and " + value + " is too large (the largest is " +
                       std::to_string(std::numeric_limits<int>::max()) + ")";
            return {};
        },
        "");
}

// Unlike WholeNumber this covers the full unsigned 64-bit range. std::from_chars reads no minus
// sign into an unsigned type, so "-1" is refused instead of wrapping round to the largest seed.
CLI::Validator Seed() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            std::uint64_t number = 0;
            const char* end = value.data() + value.size();
            auto [at, error] = std::from_chars(value.data(), end, number);
            if (value.empty() || at != end || error != std::errc())
                return "takes a whole number from 0 to " + std::to_string(std::numeric_limits<std::uint64_t>::max()) +
                       ", and \"" + value + "\" is not one";
            return {};
        },
        "");
}

// The scenes of an asset folder, by name, for --help and for a --scene that names none of them.
std::vector<std::string> SceneNames(const std::filesystem::path& assets) {
    // Errors go into `error` instead of being thrown: a folder that is missing gives an empty
    // list, which the callers word in their own way. Scenes/MainScene.json is listed as MainScene.
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(assets / "Scenes", error), end; !error && it != end;
         it.increment(error))
        if (it->path().extension() == ".json") names.push_back(it->path().stem().string());
    // Directory order is unspecified; sorting keeps the help text and the error messages the same
    // from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& word : words) text += (text.empty() ? "" : ", ") + word;
    return text;
}

// The mistakes CLI11 cannot see: combinations, files and folders, stored values. Empty when sound.
std::string CheckOptions(AppOptions& o, bool assetsGiven, std::vector<std::string>& notices) {
    // The first problem found is returned and ends the checks. On the way the function also
    // changes its arguments: it rewrites o.language and fills notices.
    if (o.headless && !o.screenshot.empty())
        return "--headless and --screenshot cannot go together: a screenshot draws the game, a headless run "
               "draws nothing; choose one";
    std::error_code error;
    // The folder is empty only when neither --assets nor a default was given; the scene name then
    // goes unchecked here.
    if (!o.assets.empty()) {
        // A player who never typed --assets should not be told that it is wrong, so the wording
        // depends on where the folder came from.
        const std::string which = assetsGiven ? "--assets " : "the asset folder ";
        if (!std::filesystem::exists(o.assets, error))
            return which + o.assets.string() + " does not exist" +
                   (assetsGiven ? "" : "; give the game's assets folder with --assets");
        if (!std::filesystem::is_directory(o.assets, error))
            return which + o.assets.string() + " is not a folder";
        // The names are read again from the folder in use, which --assets may have made a
        // different one from the folder listed in --help.
        const auto scenes = SceneNames(o.assets);
        if (std::find(scenes.begin(), scenes.end(), o.scene) == scenes.end())
            return "--scene " + o.scene + ": there is no such scene in " + (o.assets / "Scenes").string() +
                   (scenes.empty() ? " (the folder holds no scene)" : "; the scenes are " + Joined(scenes));
    }
    if (!o.script.empty()) {
        // A folder also exists, so the existence test alone would let it through as a script.
        if (std::filesystem::is_directory(o.script, error))
            return "--script " + o.script.string() + " is a folder; give the script file";
        if (!std::filesystem::exists(o.script, error)) return "--script " + o.script.string() + " does not exist";
    }
    // The entries are only checked here; GameApp::Start applies them to the store later.
    PrefOverrides::Checked prefs = PrefOverrides::Check(o.prefs);
    if (!prefs.error.empty()) return prefs.error;
    // This replaces the whole list, so it has to come before the language notice is added below.
    notices = prefs.notices;
    if (!o.language.empty()) {
        // The name is stored back because GameApp hands o.language on to the device. A language
        // that is not known adds a notice and does not stop the game.
        o.language = PrefOverrides::LanguageName(o.language);
        if (!PrefOverrides::IsLanguageName(o.language))
            notices.push_back(PrefOverrides::UnknownLanguageNotice("--language", o.language));
    }
    return {};
}

}  // namespace

// The options below are bound to fields of result.options by reference, so parsing fills the
// result directly and a field whose option is not typed keeps its AppOptions default.
CommandLineResult ParseCommandLine(int argc, char** argv, const std::filesystem::path& defaultAssets) {
    CommandLineResult result;
    AppOptions& o = result.options;
    CLI::App cli{"Disk Rider: a one-finger arcade game. Without options it opens the game's window and plays "
                 "on the player's saved progress."};
    cli.failure_message([](const CLI::App*, const CLI::Error& error) {
        return "diskrider: " + std::string(error.what()) + "\nRun diskrider --help for the options.\n";
    });
    cli.add_flag("--headless", o.headless,
                 "Run without a window: fixed 1/60 s frames, scripted input; progress is kept in memory "
                 "unless --data-dir is given");
    // default_str only sets the text that --help shows. o.assets stays empty when the option is
    // not typed, and the code after parsing relies on that.
    cli.add_option("--assets", o.assets, "The asset folder")->default_str(defaultAssets.string());
    cli.add_option("--data-dir", o.dataDir,
                   "Where progress, settings and analytics are kept. Default for the window: the user data "
                   "folder. Headless runs and screenshots without it keep progress in memory and never touch "
                   "the saved game");
    cli.add_option("--script", o.script, "Input script, one '<frame> <command> [args]' a line");
    cli.add_option("--events", o.events, "Event log (JSON lines)");
    cli.add_option("--state", o.state, "Headless state dump written at exit (JSON)");
    cli.add_option("--max-frames", o.maxFrames, "Frames a headless run lasts at most")
        ->check(WholeNumber(0))
        ->capture_default_str();
    cli.add_option("--seed", o.seed, "Seed of the game's random numbers")->check(Seed())->capture_default_str();
    // The help text is built before anything is parsed, so the scenes listed can only be those of
    // the default folder.
    const std::vector<std::string> scenes = SceneNames(defaultAssets);
    cli.add_option("--scene", o.scene,
                   "The first scene" + (scenes.empty() ? std::string() : ": one of " + Joined(scenes)))
        ->capture_default_str();
    cli.add_option("--language", o.language,
                   "Plays in this language instead of the system's: Japanese, English, Korean, "
                   "ChineseSimplified, ChineseTraditional, Spanish or Portuguese (any letter case)");
    cli.add_option("--pref", o.prefs,
                   "KEY=VALUE stored before the game starts (repeatable), for example LEVEL_COUNT=3. In the "
                   "window it changes the saved progress. Keys: " +
                       PrefOverrides::KnownKeys());
    cli.add_option("--screenshot", o.screenshot,
                   "Draw the game (off screen without a display) and write a PNG of the last frame");
    cli.add_flag("--no-vibration-support", o.noVibrationSupport, "The device reports no vibration motor");
    // The text needs converting to a time point, so a callback does it. Throwing ValidationError
    // sends a bad time down the same path as any other parse error.
    cli.add_option_function<std::string>(
        "--clock-start",
        [&o](const std::string& text) {
            o.clockStart = ParseUtcTime(text);
            if (!o.clockStart)
                throw CLI::ValidationError("--clock-start", "expected YYYY-MM-DDTHH:MM:SSZ, got " + text);
        },
        "Headless: the device clock's start in UTC, YYYY-MM-DDTHH:MM:SSZ");
    cli.add_flag("--verbose", o.verbose,
                 "Log lines stay on whatever the game switches; the window also reports its frame times "
                 "every 10 s and at exit");
    cli.add_flag("--bot", o.bot,
                 "The bot plays through the pointer: headless, one run and then it quits (within " +
                     std::to_string(kBotMaxFrames) + " frames unless --max-frames says otherwise); in the "
                     "window, run after run as an attract mode");
    cli.add_option("--bot-skill", o.botSkill,
                   "How well the bot plays, from 0 (late and off the mark) to 1 (the best line at once)")
        ->check(CLI::Range(0.0f, 1.0f))
        ->capture_default_str();
    cli.add_option("--frames", o.frames, "Frames drawn before the screenshot")
        ->check(WholeNumber(1))
        ->capture_default_str();
    // This only gives CLI11 somewhere to put the text. The check below does the real work by
    // writing o.width and o.height, which stay 0 without --size.
    std::string size;
    cli.add_option("--size", size, "WxH pixels of the window or the screenshot (the game keeps its 9:16 layout)")
        ->check([&o](const std::string& text) {
            return ParseSize(text, o.width, o.height) ? std::string()
                                                      : "expected WIDTHxHEIGHT, each from 1 to " +
                                                            std::to_string(kLargestSide) + ", got '" + text + "'";
        });
    cli.footer(kControls);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11 reports --help as a ParseError too. exit() prints the help or the failure message
        // and returns 0 for help; its various error codes are folded into 2.
        const int code = cli.exit(error);
        result.exitCode = code == 0 ? 0 : 2;
        return result;
    }
    // Counting the option tells a typed value from the default: --bot --max-frames 600 stays at
    // 600 although 600 is also the default, while --bot alone gets kBotMaxFrames.
    if (o.bot && cli.count("--max-frames") == 0) o.maxFrames = kBotMaxFrames;
    // This must be read before the next line fills in the default, after which the two cases look
    // alike.
    const bool assetsGiven = !o.assets.empty();
    if (!assetsGiven) o.assets = defaultAssets;
    if (std::string problem = CheckOptions(o, assetsGiven, result.notices); !problem.empty()) {
        std::cerr << "diskrider: " << problem << "\nRun diskrider --help for the options.\n";
        result.exitCode = 2;
    } else if (std::string onStore = OutputOnTheStore(o); !onStore.empty()) {
        std::cerr << "diskrider: " << onStore << "\n";
        result.exitCode = 2;
    }
    return result;
}
