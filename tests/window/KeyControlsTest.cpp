#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../apps/diskrider/GameApp.h"
#include "../../apps/diskrider/window/WindowControls.h"
#include "AppUtil.h"
#include "platform/core/Component.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "support/TempDir.h"

namespace {

using platform::PointerPhase;
using platform::Vec2;

constexpr platform::render::GameArea kArea{0, 0, 540, 960};
// Both sizes equal the play area, so window pixels and game positions differ only in the direction
// of y.
constexpr WindowGeometry kGeometry{{540, 960}, {540, 960}, kArea};
constexpr float kFrame = 1.0f / 60.0f;

SDL_Event Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    // SDL marks the key-down events of a held key with repeat, which is how they are told from a
    // first press.
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

SDL_Event Wheel(int notches) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = notches;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return event;
}

SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// The arms' rule for a drag: from the angle at the press, up two pixels is one degree more, in [0, 90].
class StandInArms : public platform::Component {
public:
    void OnFrame() override {
        const platform::Input& input = *platform::CurrentInput();
        phases.push_back(input.Phase());
        // Each press takes the current angle as its new base. From 30 degrees with a press at y
        // 480, moving to y 500 gives 30 - 0.5 * (480 - 500) = 40.
        if (input.Phase() == PointerPhase::Began) {
            origin = input.Position().y;
            start = angle;
        }
        if (input.Primary().pressed)
            angle = std::clamp(start - 0.5f * (origin - input.Position().y), 0.0f, 90.0f);
    }
    float angle = 0, start = 0, origin = 0;
    // Gets one entry for each frame the engine runs, so its size also counts frames.
    std::vector<PointerPhase> phases;
};

class PauseRecorder : public platform::Component {
public:
    void OnPause(bool paused) override { calls.push_back(paused); }
    std::vector<bool> calls;
};

// A front end's frame as the window runs it: events, then the controls, then the engine's frame.
class Controls : public ::testing::Test {
protected:
    void Feed(const SDL_Event& event) { controls_.Handle(event, engine_, kGeometry, now_); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            // now_ stands still here too, so paused time does not reach the controls as a long
            // step.
            if (controls_.Paused()) continue;  // the window draws, but runs no frame
            controls_.BeforeFrame(engine_, kArea, now_, kFrame);
            engine_.Frame(kFrame);
            now_ += kFrame;
        }
    }
    bool playing_ = true;
    platform::Engine engine_;
    // The callback reads playing_ each time it is called, so a test can switch between playing and
    // not playing at any point.
    WindowControls controls_{[this] { return playing_; }};
    double now_ = 0;
    // The engine owns the component. engine_ has to be declared above this member, because members
    // are initialised in that order.
    StandInArms& arms_ = engine_.CreateObject("Arms").AddComponent<StandInArms>();
};

TEST_F(Controls, ArrowKeysAndTheWheelTurnTheArmsThroughTheDragPath) {
    Feed(Key(SDL_KEYDOWN, SDLK_UP));
    Frames(15);  // a quarter of a second at 120 degrees a second
    EXPECT_NEAR(arms_.angle, 30, 2.5f);
    Feed(Key(SDL_KEYDOWN, SDLK_UP, true));  // the keyboard's repeat changes nothing
    // Another 40 frames at 2 degrees each would reach about 110, so the angle stops at exactly 90.
    Frames(40);
    EXPECT_FLOAT_EQ(arms_.angle, 90);
    // Down starts a new drag from where the arms are, so the way up past 90 is not undone first.
    Feed(Key(SDL_KEYUP, SDLK_UP));
    Feed(Key(SDL_KEYDOWN, SDLK_DOWN));
    Frames(15);
    // Of the 15 frames about 13 turn the arms, which gives roughly 90 - 26 = 64, within the
    // tolerance of 6.
    EXPECT_NEAR(arms_.angle, 60, 6) << "two frames go to the release and the new press";
    Feed(Key(SDL_KEYUP, SDLK_DOWN));
    Frames(2);
    const float afterArrows = arms_.angle;

    Feed(Wheel(-2));
    Frames(2);  // the press, then the move
    // Negative notches lower the arms, and the whole turn arrives in a single move instead of
    // being spread over frames.
    EXPECT_FLOAT_EQ(arms_.angle, afterArrows - 2 * KeyControls::kWheelDegreesPerNotch);
    Frames(30);  // the wheel is still: the drag ends
    EXPECT_EQ(arms_.phases.back(), PointerPhase::None);
    // Up, Down and the wheel make one drag each. A fourth would mean that the keyboard's repeat
    // had started its own.
    EXPECT_EQ(std::count(arms_.phases.begin(), arms_.phases.end(), PointerPhase::Began), 3);
    EXPECT_EQ(std::count(arms_.phases.begin(), arms_.phases.end(), PointerPhase::Ended), 3);
}

TEST_F(Controls, BeforeARunArrowsAndTheWheelDoNothingButSpaceAndEnterTap) {
    playing_ = false;
    for (const SDL_Event& event : {Key(SDL_KEYDOWN, SDLK_UP), Wheel(3)}) Feed(event);
    Frames(20);
    // The key is released before the tap checks, so a held arrow cannot mix with them.
    Feed(Key(SDL_KEYUP, SDLK_UP));
    Frames(2);
    EXPECT_EQ(std::count(arms_.phases.begin(), arms_.phases.end(), PointerPhase::Began), 0);

    for (SDL_Keycode key : {SDLK_SPACE, SDLK_RETURN}) {
        // Cleared for each key, so the three frames that follow make up the whole list.
        arms_.phases.clear();
        Feed(Key(SDL_KEYDOWN, key));
        Frames(3);
        // A press at the centre of the play area and its release one frame later.
        EXPECT_EQ(arms_.phases,
                  (std::vector<PointerPhase>{PointerPhase::Began, PointerPhase::Ended, PointerPhase::None}))
            << key;
        EXPECT_EQ(engine_.input().Position(), Vec2(270, 480));
    }
}

TEST_F(Controls, EscapeOrPPausesTheGameAndEscapePOrAClickResumesIt) {
    auto& pauses = engine_.CreateObject("Listener").AddComponent<PauseRecorder>();
    Feed(Key(SDL_KEYDOWN, SDLK_ESCAPE));
    EXPECT_TRUE(controls_.Paused());
    EXPECT_TRUE(controls_.PlayerPaused());
    // Taken to show that no engine frame runs during the pause. The arms record a phase in each
    // frame, so an unchanged size means none ran.
    const std::size_t framesBefore = arms_.phases.size();
    Feed(Key(SDL_KEYDOWN, SDLK_SPACE));  // no tap while paused
    Frames(10);
    EXPECT_EQ(arms_.phases.size(), framesBefore) << "frames ran while paused";
    Feed(Key(SDL_KEYDOWN, SDLK_ESCAPE));
    EXPECT_FALSE(controls_.Paused());

    Feed(Key(SDL_KEYDOWN, SDLK_p));
    EXPECT_TRUE(controls_.Paused());
    Feed(Key(SDL_KEYDOWN, SDLK_p));
    EXPECT_FALSE(controls_.Paused());

    // A click ends the pause and reaches nothing else: the game sees no press or release.
    Feed(Key(SDL_KEYDOWN, SDLK_p));
    arms_.phases.clear();
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, 100, 100));
    EXPECT_FALSE(controls_.Paused());
    Frames(2);
    Feed(Mouse(SDL_MOUSEBUTTONUP, 100, 100));
    Frames(2);
    // Two frames after the press and two after the release, all four without a pointer phase.
    EXPECT_EQ(arms_.phases, std::vector<PointerPhase>(4, PointerPhase::None));
    // Three pairs: Escape twice, P twice, then P followed by the click.
    EXPECT_EQ(pauses.calls, (std::vector<bool>{true, false, true, false, true, false}));
}

TEST_F(Controls, F11AsksForFullScreenAndClosingTheWindowQuits) {
    // Handle returns the request as an outcome, which leaves the switch to full screen to its
    // caller.
    EXPECT_EQ(controls_.Handle(Key(SDL_KEYDOWN, SDLK_F11), engine_, kGeometry, 0),
              WindowControls::Outcome::ToggleFullScreen);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(controls_.Handle(quit, engine_, kGeometry, 0), WindowControls::Outcome::Quit);
}

// The headless game on the real content, saving in `data`.
AppOptions HeadlessGame(const std::filesystem::path& data) {
    AppOptions options;
    options.headless = true;
    options.assets = DISKRIDER_ASSET_DIR;
    options.dataDir = data;
    return options;
}

// The real game: a key press on the title screen starts the run, as a tap does, and the arrow keys
// then turn the runner's arms.
TEST(KeysInTheGame, SpaceStartsTheRunAndTheArrowsTurnTheArms) {
    const TempDir scratch;
    const AppOptions options = HeadlessGame(scratch.path() / "diskrider_keys_in_the_game");
    std::vector<platform::Json> events;
    platform::EventLog::SetSink(
        [&](const std::string& line) { events.push_back(platform::Json::parse(line)); });
    {
        GameApp app(options);
        ASSERT_TRUE(app.Start());
        WindowControls controls([] { return static_cast<bool>(AppUtil::IS_PLAYING); });
        const platform::render::GameArea area{0, 0, 1080, 1920};
        const WindowGeometry geometry{{1080, 1920}, {1080, 1920}, area};
        app.engine().input().SetScreenSize({1080, 1920});
        double now = 0;
        auto frames = [&](int count) {
            for (int i = 0; i < count; ++i, now += kFrame) {
                controls.BeforeFrame(app.engine(), area, now, kFrame);
                app.Frame(kFrame);
            }
        };
        auto angles = [&] {
            std::vector<float> seen;
            for (const auto& line : events)
                if (line["event"] == "arm_angle") seen.push_back(line["angle"].get<float>());
            return seen;
        };
        frames(10);
        controls.Handle(Key(SDL_KEYDOWN, SDLK_DOWN), app.engine(), geometry, now);
        frames(10);
        EXPECT_FALSE(AppUtil::IS_PLAYING) << "an arrow key started the run";
        controls.Handle(Key(SDL_KEYUP, SDLK_DOWN), app.engine(), geometry, now);
        // On the title an arrow moves the keyboard focus over its buttons; Up takes it back to the
        // play area, where Space taps.
        controls.Handle(Key(SDL_KEYDOWN, SDLK_UP), app.engine(), geometry, now);
        controls.Handle(Key(SDL_KEYUP, SDLK_UP), app.engine(), geometry, now);
        frames(2);
        EXPECT_TRUE(angles().empty());
        controls.Handle(Key(SDL_KEYDOWN, SDLK_SPACE), app.engine(), geometry, now);
        frames(5);
        ASSERT_TRUE(AppUtil::IS_PLAYING);
        EXPECT_TRUE(angles().empty());

        controls.Handle(Key(SDL_KEYDOWN, SDLK_UP), app.engine(), geometry, now);
        frames(20);
        controls.Handle(Key(SDL_KEYUP, SDLK_UP), app.engine(), geometry, now);
        frames(2);
        const std::vector<float> up = angles();
        ASSERT_FALSE(up.empty()) << "the Up arrow did not turn the arms";
        EXPECT_GT(up.back(), up.front());
        controls.Handle(Key(SDL_KEYDOWN, SDLK_DOWN), app.engine(), geometry, now);
        frames(10);
        EXPECT_LT(angles().back(), up.back()) << "the Down arrow did not turn the arms back down";
    }
    platform::EventLog::SetSink(nullptr);
}

// The real game through the window's keys: on the result dialog Enter pays the plain collect and the
// video button is never pressed; Escape before it pauses and presses nothing.
TEST(KeysInTheGame, EnterOnTheResultPaysThePlainCollectAndShowsNoAdvert) {
    const TempDir scratch;
    const AppOptions options = HeadlessGame(scratch.path() / "diskrider_keys_on_the_result");
    std::vector<platform::Json> events;
    platform::EventLog::SetSink(
        [&](const std::string& line) { events.push_back(platform::Json::parse(line)); });
    auto count = [&](const std::string& event, const char* field = nullptr, const char* value = nullptr) {
        return std::count_if(events.begin(), events.end(), [&](const platform::Json& line) {
            return line.value("event", "") == event && (!field || line.value(field, "") == value);
        });
    };
    {
        GameApp app(options);
        ASSERT_TRUE(app.Start());
        WindowControls controls([] { return static_cast<bool>(AppUtil::IS_PLAYING); });
        const platform::render::GameArea area{0, 0, 1080, 1920};
        const WindowGeometry geometry{{1080, 1920}, {1080, 1920}, area};
        app.engine().input().SetScreenSize({1080, 1920});
        double now = 0;
        auto frames = [&](int frameCount) {
            for (int i = 0; i < frameCount; ++i, now += kFrame) {
                if (controls.Paused()) continue;
                controls.BeforeFrame(app.engine(), area, now, kFrame);
                app.Frame(kFrame);
            }
        };
        frames(10);
        controls.Handle(Key(SDL_KEYDOWN, SDLK_SPACE), app.engine(), geometry, now);
        // No drag: the runner falls into the first pit and the result opens.
        for (int i = 0; i < 900 && count("dialog_shown", "id", "ResultDialog") == 0; ++i) frames(1);
        ASSERT_EQ(count("dialog_shown", "id", "ResultDialog"), 1);
        frames(30);
        controls.Handle(Key(SDL_KEYDOWN, SDLK_ESCAPE), app.engine(), geometry, now);
        EXPECT_TRUE(controls.PlayerPaused());
        controls.Handle(Key(SDL_KEYDOWN, SDLK_ESCAPE), app.engine(), geometry, now);
        frames(3);
        EXPECT_EQ(count("button_acted"), 0) << "Escape pressed a button";
        controls.Handle(Key(SDL_KEYDOWN, SDLK_RETURN), app.engine(), geometry, now);
        controls.Handle(Key(SDL_KEYUP, SDLK_RETURN), app.engine(), geometry, now);
        frames(3);
        EXPECT_EQ(count("collected", "button", "ButtonCollect"), 1);
        EXPECT_EQ(count("advert_call", "call", "show"), 0);
        EXPECT_EQ(count("video_grant"), 0);
    }
    platform::EventLog::SetSink(nullptr);
}

}  // namespace
