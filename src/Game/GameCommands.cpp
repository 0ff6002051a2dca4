#include "GameCommands.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "Game/KeyCommand.h"
#include "Manager/BlockRowManager.h"
#include "Manager/FloorManager.h"
#include "platform/core/Engine.h"
#include "platform/core/ScriptCommands.h"

namespace {

using Args = platform::ScriptCommands::Args;

// "floor delete_row" and "floor delete_base": the floor manager's removals behind the runner.
std::string FloorCheck(const Args& args) {
    if (args.size() != 1 || (args[0] != "delete_row" && args[0] != "delete_base"))
        return "floor: expected 'floor delete_row' or 'floor delete_base'";
    return {};
}
std::string FloorCommand(platform::ScriptRun& run, const Args& args) {
    if (std::string problem = FloorCheck(args); !problem.empty()) return problem;
    auto* floors = run.engine().FindObjectOfType<Kelvra::Manager::FloorManager>();
    if (!floors) return "floor: the scene has no floor manager";
    if (args[0] == "delete_row") {
        floors->deleteBlockRow();
    } else {
        floors->deleteBase();
    }
    return {};
}

// "course create_section N": N further sections of the course.
std::string CourseCheck(const Args& args) {
    std::int32_t count = 0;
    if (args.size() == 2 && args[0] == "create_section") {
        const std::string& number = args[1];
        auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), count);
        if (error == std::errc() && end == number.data() + number.size()) return {};
    }
    return "course: expected 'course create_section N' with a whole number N";
}
std::string CourseCommand(platform::ScriptRun& run, const Args& args) {
    if (std::string problem = CourseCheck(args); !problem.empty()) return problem;
    auto* course = run.engine().FindObjectOfType<Kelvra::Manager::BlockRowManager>();
    if (!course) return "course: the scene has no course generator";
    course->CreateSection(std::stoi(args[1]));
    return {};
}

}  // namespace

// One line per command, grouped by the folder of the class it drives. A handler gets the run and the
// words after the command's name and returns an error text, empty when fine; the check runs when the
// script is read.
void RegisterGameScriptCommands() {
    // Manager
    platform::ScriptCommands::Register("floor", {FloorCommand, FloorCheck});
    platform::ScriptCommands::Register("course", {CourseCommand, CourseCheck});
    // The keyboard, on the key path the window's keys take
    RegisterHeadlessKeyCommand();
}
