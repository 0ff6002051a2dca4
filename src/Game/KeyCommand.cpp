#include "Game/KeyCommand.h"

#include <cstdint>

#include "AppUtil.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace {

using Args = platform::ScriptCommands::Args;

// The words the key path itself leaves for the next frame: the release of a key, and the next step of a
// held press.
constexpr const char* kFrameStep = "-frame";

const char* kUsage = "key takes a key name (Return, space, Tab, Up, Down, Left, Right, Escape, P), then "
                     "optionally down or up";

// The script's pointer, driven by the key path; whether its press is held lives with the key state.
class ScriptKeyPointer final : public KeyPointer {
public:
    ScriptKeyPointer(platform::Input& input, bool& held) : input_(input), held_(held) {}
    bool Press(platform::Vec2 position) override {
        if (held_) return false;
        held_ = true;
        input_.PushMove(position);
        input_.PushDown(position);
        return true;
    }
    void Move(platform::Vec2 position) override {
        if (held_) input_.PushMove(position);
    }
    void Release(platform::Vec2 position) override {
        if (!held_) return;
        held_ = false;
        input_.PushUp(position);
    }
    bool Held() const override { return held_; }

private:
    platform::Input& input_;
    bool& held_;
};

// What the keys of a script hold between its lines: plain values only, so nothing outlives its run.
struct HeadlessKeys {
    KeyPath path{[] { return static_cast<bool>(AppUtil::IS_PLAYING); }};
    const platform::Engine* engine = nullptr;
    std::uint64_t lastFrame = 0;
    bool held = false;
    bool paused = false;
    bool stepPending = false;
    std::uint64_t steppedBefore = ~std::uint64_t{0};  // the frame count when the path last stepped
};

HeadlessKeys& Keys(platform::Engine& engine) {
    static HeadlessKeys keys;
    // Another run (another engine, or the same place in memory counting frames again) starts afresh.
    if (keys.engine != &engine || engine.FrameCount() < keys.lastFrame) {
        keys = HeadlessKeys();
        keys.engine = &engine;
    }
    keys.lastFrame = engine.FrameCount();
    return keys;
}

platform::Vec2 AreaOf(platform::ScriptRun& run) {
    return run.ToGameArea({1080, 1920});
}

// The window steps its key path once before every frame; a script does so before the frames that follow
// a key, and once a frame while a press is held.
void Step(platform::ScriptRun& run, HeadlessKeys& keys) {
    const std::uint64_t frame = run.engine().FrameCount();
    if (keys.steppedBefore == frame) return;
    keys.steppedBefore = frame;
    ScriptKeyPointer pointer(run.engine().input(), keys.held);
    keys.path.BeforeFrame(pointer, AreaOf(run), run.engine().Realtime(), 1.0f / 60.0f);
}

void StepLater(platform::ScriptRun& run, HeadlessKeys& keys) {
    if (keys.stepPending || !keys.path.Busy()) return;
    keys.stepPending = true;
    run.Later(1, "key", {kFrameStep});
}

std::string HeadlessKey(platform::ScriptRun& run, GameKey key, bool down) {
    HeadlessKeys& keys = Keys(run.engine());
    if (keys.paused) {
        // While paused only the pause keys work, as in the window.
        if (down && (key == GameKey::Escape || key == GameKey::P)) {
            keys.paused = false;
            run.engine().SetPaused(false);
        }
        return {};
    }
    ScriptKeyPointer pointer(run.engine().input(), keys.held);
    if (keys.path.Key(key, down, false, false, pointer, AreaOf(run)) == KeyPath::Command::TogglePause) {
        pointer.Release(run.engine().input().Position());
        keys.paused = true;
        run.engine().SetPaused(true);
    }
    Step(run, keys);
    StepLater(run, keys);
    return {};
}

}  // namespace

std::optional<KeyCommandWords> ReadKeyCommand(const Args& args, std::string* error) {
    auto fail = [&]() -> std::optional<KeyCommandWords> {
        if (error) *error = kUsage;
        return std::nullopt;
    };
    if (args.empty() || args.size() > 2) return fail();
    const std::optional<GameKey> key = GameKeyNamed(args[0]);
    if (!key) return fail();
    KeyCommandWords words{*key};
    if (args.size() == 2) {
        if (args[1] == "down") {
            words.thenUp = false;
        } else if (args[1] == "up") {
            words.down = false;
            words.thenUp = false;
        } else {
            return fail();
        }
    }
    return words;
}

std::string CheckKeyCommand(const Args& args) {
    std::string error;
    return ReadKeyCommand(args, &error) ? std::string() : error;
}

void RegisterKeyCommand(std::function<std::string(platform::ScriptRun& run, GameKey key, bool down)> handler) {
    platform::ScriptCommands::Register(
        "key", {[handler](platform::ScriptRun& run, const Args& args) {
                    std::string error;
                    const std::optional<KeyCommandWords> words = ReadKeyCommand(args, &error);
                    if (!words) return "key: " + error;
                    if (std::string problem = handler(run, words->key, words->down); !problem.empty()) return problem;
                    if (words->thenUp) run.Later(1, "key", {std::string(NameOf(words->key)), "up"});
                    return std::string();
                },
                CheckKeyCommand});
}

void RegisterHeadlessKeyCommand() {
    RegisterKeyCommand(HeadlessKey);
    // The key path's own next step rides on the same command name, with a word no script line can pass
    // (the check refuses it when the script is read).
    const platform::ScriptCommands::Command* plain = platform::ScriptCommands::Find("key");
    platform::ScriptCommands::Command withSteps = *plain;
    withSteps.run = [run = plain->run](platform::ScriptRun& script, const Args& args) {
        if (args.size() == 1 && args[0] == kFrameStep) {
            HeadlessKeys& keys = Keys(script.engine());
            keys.stepPending = false;
            Step(script, keys);
            StepLater(script, keys);
            return std::string();
        }
        return run(script, args);
    };
    platform::ScriptCommands::Register("key", withSteps);
}
