/*
 * Reads a script and plays it frame by frame into the engine's input. Load fills commands_, and
 * BeforeFrame walks them with next_, passing the due ones to Apply. A click adds its own release
 * to later_, which BeforeFrame serves ahead of new commands. Errors come back as text, and an
 * empty string means success.
 */
#include "WindowScript.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "../GameApp.h"
#include "platform/core/Diagnostics.h"
#include "platform/input/Input.h"
#include "platform/ui/Layout.h"

namespace {
constexpr platform::Vec2 kHeadlessScreen{1080, 1920};
constexpr int kClickReleaseFrames = 6;
}  // namespace

std::string WindowScript::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) return "cannot read the script " + path;
    std::stringstream text;
    text << in.rdbuf();
    ScriptParseResult parsed = ParseScript(text.str());
    if (!parsed.error.empty()) return parsed.error;
    commands_ = std::move(parsed.commands);
    return {};
}

std::string WindowScript::BeforeFrame(int frame, GameApp& app, platform::Vec2 areaSize) {
    for (std::size_t i = 0; i < later_.size();) {
        // The frame has to match exactly, so releases rely on BeforeFrame being called for
        // successive frame numbers. After an erase, i already stands at the next entry.
        if (later_[i].frame == frame) {
            ScriptCommand command = later_[i];
            later_.erase(later_.begin() + static_cast<std::ptrdiff_t>(i));
            if (auto problem = Apply(command, app, areaSize); !problem.empty()) return problem;
        } else {
            ++i;
        }
    }
    // Commands must be in frame order, since the loop stops at the first one that is not due yet.
    while (next_ < commands_.size() && commands_[next_].frame <= frame) {
        const ScriptCommand& command = commands_[next_++];
        if (auto problem = Apply(command, app, areaSize); !problem.empty())
            return "script line " + std::to_string(command.line) + ": " + problem;
    }
    return {};
}

std::string WindowScript::Apply(const ScriptCommand& command, GameApp& app, platform::Vec2 areaSize) {
    platform::Input& input = app.engine().input();
    // Reads args i and i + 1, which must exist; a word that is not a number leaves its coordinate
    // at 0. In a 540 x 960 area, "540 960" becomes (270, 480).
    auto point = [&](std::size_t i) {
        platform::Vec2 value{0, 0};
        for (std::size_t k = 0; k < 2; ++k) {
            const std::string& word = command.args[i + k];
            std::from_chars(word.data(), word.data() + word.size(), value[static_cast<int>(k)]);
        }
        return value * areaSize / kHeadlessScreen;
    };
    if (command.name == "down") {
        input.PushDown(point(0));
    } else if (command.name == "move") {
        input.PushMove(point(0));
    } else if (command.name == "up") {
        input.PushUp(input.Position());
    } else if (command.name == "cancel") {
        input.PushCancel();
    } else if (command.name == "pause") {
        app.engine().SetPaused(true);
    } else if (command.name == "resume") {
        app.engine().SetPaused(false);
    } else if (command.name == "quit") {
        quit_ = true;
    } else if (command.name == "click") {
        platform::GameObject* target = app.engine().Find(command.args[0]);
        if (!target) return "click: no active object '" + command.args[0] + "'";
        std::optional<platform::Vec2> centre = platform::FindRectCentre(*target);
        if (!centre) return "click: '" + command.args[0] + "' is not an interface object";
        // The centre goes in unscaled, unlike the script's own positions. A click at frame 10 is
        // released at frame 16.
        input.PushMove(*centre);
        input.PushDown(*centre);
        later_.push_back({command.frame + kClickReleaseFrames, "up", {}, command.line});
    } else {
        const auto* handler = platform::ScriptCommands::Find(command.name);
        if (!handler) return "unknown command '" + command.name + "'";
        return (*handler)(command.args);
    }
    return {};
}
