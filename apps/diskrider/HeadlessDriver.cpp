#include "HeadlessDriver.h"

#include <charconv>
#include <fstream>
#include <iostream>
#include <sstream>

#include "GameApp.h"
#include "Script.h"
#include "platform/core/Application.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Layout.h"


namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kClickReleaseFrames = 6;

// Applies one scripted command before its frame runs; returns an error text, empty when fine.
std::string Apply(const ScriptCommand& command, GameApp& app, std::vector<ScriptCommand>& later) {
    platform::Input& input = app.engine().input();
    const auto number = [&](std::size_t i) {
        float value = 0;
        std::from_chars(command.args[i].data(), command.args[i].data() + command.args[i].size(), value);
        return value;
    };
    if (command.name == "down") {
        input.PushDown({number(0), number(1)});
    } else if (command.name == "move") {
        input.PushMove({number(0), number(1)});
    } else if (command.name == "up") {
        input.PushUp(input.Position());
    } else if (command.name == "cancel") {
        input.PushCancel();
    } else if (command.name == "pause") {
        app.engine().SetPaused(true);
    } else if (command.name == "resume") {
        app.engine().SetPaused(false);
    } else if (command.name == "click") {
        platform::GameObject* target = app.engine().Find(command.args[0]);
        if (!target) return "click: no active object '" + command.args[0] + "'";
        auto centre = platform::FindRectCentre(*target);
        if (!centre) return "click: '" + command.args[0] + "' is not an interface object";
        input.PushMove(*centre);
        input.PushDown(*centre);
        ScriptCommand release{command.frame + kClickReleaseFrames, "up", {}, command.line};
        later.push_back(release);
    } else if (command.name != "quit") {
        const auto* handler = platform::ScriptCommands::Find(command.name);
        if (!handler) return "unknown command '" + command.name + "'";
        return (*handler)(command.args);
    }
    return {};
}

}  // namespace

int RunHeadless(const AppOptions& options) {
    GameApp app(options);

    std::vector<ScriptCommand> commands;
    if (!options.script.empty()) {
        std::ifstream in(options.script);
        if (!in) {
            std::cerr << "diskrider: cannot read the script " << options.script << "\n";
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        ScriptParseResult parsed = ParseScript(text.str());
        if (!parsed.error.empty()) {
            std::cerr << "diskrider: " << parsed.error << "\n";
            return 2;
        }
        commands = std::move(parsed.commands);
    }

    std::ofstream events;
    if (!options.events.empty()) {
        events.open(options.events, std::ios::trunc);
        if (!events) {
            std::cerr << "diskrider: cannot write the event log " << options.events << "\n";
            return 2;
        }
        platform::EventLog::SetSink([&events](const std::string& line) { events << line << '\n'; });
    }
    platform::EventLog::SetFrameSource([&app] { return app.engine().FrameCount(); });

    int exitCode = 0;
    if (!app.Start()) {
        std::cerr << "diskrider: " << app.StartupError() << "\n";
        exitCode = 2;
    }

    std::size_t next = 0;
    std::vector<ScriptCommand> later;
    bool quit = false;
    int frame = 1;
    for (; exitCode == 0 && frame <= options.maxFrames && !quit; ++frame) {
        auto run = [&](const ScriptCommand& command) {
            if (command.name == "quit") quit = true;
            const std::string problem = Apply(command, app, later);
            if (!problem.empty()) {
                std::cerr << "diskrider: script line " << command.line << ": " << problem << "\n";
                exitCode = 2;
            }
        };
        for (std::size_t i = 0; i < later.size();) {
            if (later[i].frame == frame) {
                ScriptCommand command = later[i];
                later.erase(later.begin() + static_cast<std::ptrdiff_t>(i));
                run(command);
            } else {
                ++i;
            }
        }
        while (next < commands.size() && commands[next].frame <= frame) run(commands[next++]);
        if (exitCode != 0) break;
        app.Frame(kFrameTime);
        if (app.Quit()) quit = true;
    }

    if (!options.state.empty()) {
        platform::Json state = platform::StateDump::Collect();
        state["frame"] = app.engine().FrameCount();
        std::ofstream out(options.state, std::ios::trunc);
        out << state.dump(2) << '\n';
        if (!out) {
            std::cerr << "diskrider: cannot write the state file " << options.state << "\n";
            if (exitCode == 0) exitCode = 2;
        }
    }
    events.flush();
    platform::EventLog::SetSink(nullptr);
    platform::EventLog::SetFrameSource(nullptr);
    return exitCode;
}
