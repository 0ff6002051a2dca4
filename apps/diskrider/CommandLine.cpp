#include "CommandLine.h"

#include <CLI/CLI.hpp>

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
    cli.add_option("--frames", o.frames, "Frames rendered before the screenshot")->check(CLI::PositiveNumber);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = cli.exit(error);
        result.exitCode = code == 0 ? 0 : 2;
    }
    return result;
}
