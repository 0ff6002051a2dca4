/*
 * Plays one game from start to exit code at a fixed frame time. Problems met while setting up
 * return 2 at once, but from Start onwards a failure only sets exitCode, so the state dump is
 * still written. In each frame the script acts first, then the bot, then the game, so input meant
 * for a frame is in place when that frame runs.
 */
#include "HeadlessDriver.h"

#include <fstream>
#include <iostream>
#include <optional>

#include "EventLogFile.h"
#include "GameApp.h"
#include "ScriptPlayer.h"
#include "bot/Bot.h"
#include "platform/core/Diagnostics.h"

namespace {
constexpr float kFrameTime = 1.0f / 60.0f;
}  // namespace

int RunHeadless(const AppOptions& options) {
    GameApp app(options);
    if (!app.FolderInUse().empty()) {
        std::cerr << "diskrider: " << app.FolderInUse() << "\n";
        return 2;
    }

    ScriptPlayer script(app.engine());
    if (!options.script.empty()) {
        if (std::string problem = script.Load(options.script); !problem.empty()) {
            std::cerr << "diskrider: " << problem << "\n";
            return 2;
        }
    }

    EventLogFile events;
    if (!options.events.empty()) {
        if (std::string problem = events.Open(options.events); !problem.empty()) {
            std::cerr << "diskrider: " << problem << "\n";
            return 2;
        }
    }
    // The callback holds a reference to app. app is declared before events and so is destroyed
    // after it.
    events.SetFrameSource([&app] { return app.engine().FrameCount(); });

    std::optional<bot::Bot> player;
    if (options.bot) player.emplace(app.engine(), bot::Bot::Settings{options.botSkill, options.seed, true});

    // A failed Start sets this to 2, which skips the loop but not the state dump. A maxFrames of 0
    // likewise plays no frame and still dumps.
    int exitCode = 0;
    if (!app.Start()) {
        std::cerr << "diskrider: " << app.StartupError() << "\n";
        exitCode = 2;
    }

    // The headless screen is the script's own, so points need no scaling.
    for (int frame = 1; exitCode == 0 && frame <= options.maxFrames; ++frame) {
        if (std::string problem = script.BeforeFrame(frame, {1, 1}); !problem.empty()) {
            std::cerr << "diskrider: " << problem << "\n";
            exitCode = 2;
            break;
        }
        if (player)
            if (std::string problem = player->BeforeFrame(frame, {1, 1}); !problem.empty()) {
                std::cerr << "diskrider: bot: " << problem << "\n";
                exitCode = 2;
                break;
            }
        app.Frame(kFrameTime);
        // Quitting is looked at after the frame, so the frame that asked for it is always
        // completed.
        if (app.Quit() || script.QuitRequested() || (player && player->QuitRequested())) break;
    }

    if (!options.state.empty()) {
        platform::Json state = platform::StateDump::Collect();
        // Set after Collect, so this number wins over a "frame" entry the dump might already hold.
        state["frame"] = app.engine().FrameCount();
        std::ofstream out(options.state, std::ios::trunc);
        out << state.dump(2) << '\n';
        if (!out) {
            std::cerr << "diskrider: cannot write the state file " << options.state << "\n";
            if (exitCode == 0) exitCode = 2;
        }
    }
    return exitCode;
}
