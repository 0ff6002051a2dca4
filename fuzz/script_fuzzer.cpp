// Feeds arbitrary text to the input-script reader; a script it accepts is played into a bare engine
// with the interface event system, over its first frames.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Game/GameCommands.h"
#include "diskrider/Script.h"
#include "diskrider/ScriptPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/ui/EventSystem.h"

namespace {

// Frames played of an accepted script; later lines are read and checked but never reached.
constexpr int kFramesPlayed = 30;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::SetEnabled(false);
    platform::DeviceOptions options;
    options.inMemory = true;
    platform::InstallHeadlessDevice(options);
    RegisterGameScriptCommands();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ScriptParseResult parsed = ParseScript(text);
    if (!parsed.error.empty()) return 0;
    // A sound script's commands are in frame order.
    if (!std::is_sorted(parsed.commands.begin(), parsed.commands.end(),
                        [](const ScriptCommand& a, const ScriptCommand& b) { return a.frame < b.frame; }))
        __builtin_trap();

    platform::Engine engine;
    platform::EventSystem events(engine);
    engine.AddModule(events);
    ScriptPlayer player(engine);
    if (!player.LoadText(text).empty()) __builtin_trap();  // the same text was just accepted
    for (int frame = 1; frame <= kFramesPlayed; ++frame) {
        if (!player.BeforeFrame(frame, {1, 1}).empty() || player.QuitRequested()) break;
        engine.Frame(1.0f / 60.0f);
    }
    return 0;
}
