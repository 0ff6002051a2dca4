/*
 * Registers the script words that drive the pointer and the engine, each as an action paired with
 * a check of its arguments. ParseScript runs the check while it reads a line, so the actions index
 * their arguments without looking at the count again. An empty string means success for checks and
 * actions alike, and other text is the error to report. The object commands share one press
 * helper, and a click is that press plus a release queued for later.
 */
#include "BuiltInCommands.h"

#include "ScriptTarget.h"

#include <charconv>

#include "platform/core/Engine.h"
#include "platform/core/ScriptCommands.h"
#include "platform/input/Input.h"
#include "platform/ui/Layout.h"

namespace {

using platform::ScriptCommands;
using platform::ScriptRun;
using Args = ScriptCommands::Args;

// A scripted click holds the press this many frames before the release.
constexpr int kClickReleaseFrames = 6;

// The whole text has to be consumed: "12.5" and "-3" pass, while "12px" stops at the p and an
// empty text has nothing to parse. A leading plus sign or space is refused as well.
bool IsNumber(const std::string& text) {
    float value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Has no way to report a failure and gives 0 for text that is no number, so IsNumber must have
// accepted the text first.
float Number(const std::string& text) {
    float value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The returned check keeps its own copy of the name, because it is stored with the command and
// called long after this function has returned.
ScriptCommands::Check TakesNothing(std::string name) {
    return [name](const Args& args) { return args.empty() ? std::string() : name + " takes no arguments"; };
}

ScriptCommands::Check TakesAPoint(std::string name) {
    return [name](const Args& args) {
        if (args.size() == 2 && IsNumber(args[0]) && IsNumber(args[1])) return std::string();
        return name + " takes two numbers X Y";
    };
}

ScriptCommands::Check TakesAPath(std::string name) {
    return [name](const Args& args) {
        return args.size() == 1 ? std::string() : name + " takes the path of an interface object";
    };
}

// Reads two arguments unconditionally, so it belongs only in commands registered with TakesAPoint.
platform::Vec2 PointOf(ScriptRun& run, const Args& args) {
    return run.ToGameArea({Number(args[0]), Number(args[1])});
}

// Puts the pointer down at the centre of an interface object; an error text when there is none.
std::string PressAtCentre(ScriptRun& run, const std::string& command, const std::string& path) {
    const ScriptTarget found = FindScriptTarget(run.engine(), path);
    // Both failures return before anything reaches the input, so a bad path leaves the pointer
    // where it was and not pressed.
    if (!found.object) return command + ": " + found.error;
    platform::GameObject* target = found.object;
    const std::optional<platform::Vec2> centre = platform::FindRectCentre(*target);
    if (!centre) return command + ": '" + path + "' is not an interface object";
    platform::Input& input = run.engine().input();
    // The move comes first so that the pointer is already over the object when the press arrives.
    input.PushMove(*centre);
    input.PushDown(*centre);
    return {};
}

}  // namespace

void RegisterBuiltInScriptCommands() {
    ScriptCommands::Register("down", {[](ScriptRun& run, const Args& args) {
                                          run.engine().input().PushDown(PointOf(run, args));
                                          return std::string();
                                      },
                                      TakesAPoint("down")});
    ScriptCommands::Register("move", {[](ScriptRun& run, const Args& args) {
                                          run.engine().input().PushMove(PointOf(run, args));
                                          return std::string();
                                      },
                                      TakesAPoint("move")});
    ScriptCommands::Register("up", {[](ScriptRun& run, const Args&) {
                                        platform::Input& input = run.engine().input();
                                        // The command has no point of its own, so the release
                                        // happens wherever the pointer is now, which also lets it
                                        // end a press made by path.
                                        input.PushUp(input.Position());
                                        return std::string();
                                    },
                                    TakesNothing("up")});
    ScriptCommands::Register("cancel", {[](ScriptRun& run, const Args&) {
                                            run.engine().input().PushCancel();
                                            return std::string();
                                        },
                                        TakesNothing("cancel")});
    // The last value marks the command as taking a path: the parser then hands over the rest of
    // the line as one argument, so an object name with spaces arrives whole.
    ScriptCommands::Register("click", {[](ScriptRun& run, const Args& args) {
                                           std::string problem = PressAtCentre(run, "click", args[0]);
                                           // The release goes through the registered "up" command,
                                           // and only after a press that worked; otherwise a
                                           // failed click would still let go of a pointer it never
                                           // put down.
                                           if (problem.empty()) run.Later(kClickReleaseFrames, "up", {});
                                           return problem;
                                       },
                                       TakesAPath("click"), true});
    // Unlike a click this queues no release: the script has to send "up" or "cancel" itself, for
    // example after some "move" lines that make a drag.
    ScriptCommands::Register(
        "press", {[](ScriptRun& run, const Args& args) { return PressAtCentre(run, "press", args[0]); },
                  TakesAPath("press"), true});
    ScriptCommands::Register("pause", {[](ScriptRun& run, const Args&) {
                                           run.engine().SetPaused(true);
                                           return std::string();
                                       },
                                       TakesNothing("pause")});
    ScriptCommands::Register("resume", {[](ScriptRun& run, const Args&) {
                                            run.engine().SetPaused(false);
                                            return std::string();
                                        },
                                        TakesNothing("resume")});
    ScriptCommands::Register("quit", {[](ScriptRun& run, const Args&) {
                                          run.Quit();
                                          return std::string();
                                      },
                                      TakesNothing("quit")});
}
