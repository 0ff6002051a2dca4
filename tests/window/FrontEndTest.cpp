/*
 * Builds SDL events by hand and checks what the window's front end makes of them: pauses and quits
 * from window and page events, and a single pointer from mouse and touch. Recorders and fixed
 * frames make the results visible, since the pointer phase is read after the engine's input has
 * fixed its frame. The last test drives a desktop advert inside a headed-by-hooks game, with a
 * clock the test sets itself, and checks which events arrive and when.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../../apps/diskrider/GameApp.h"
#include "../../apps/diskrider/window/DesktopAdverts.h"
#include "../../apps/diskrider/window/WindowEvents.h"
#include "../../apps/diskrider/window/WindowInput.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "support/TempDir.h"

namespace {

using platform::PointerPhase;
using platform::Vec2;

// Keeps the OnPause arguments in order, so a repeated pause shows up as an extra entry instead of
// being lost in a flag.
class PauseRecorder : public platform::Component {
public:
    void OnPause(bool paused) override { calls.push_back(paused); }
    std::vector<bool> calls;
};

SDL_Event WindowEvent(Uint8 kind) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    return event;
}

SDL_Event OfType(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    return event;
}

// SDL_Event is a union, so motion and button events need their fields written through different
// members. A `which` of 0 stands for an ordinary mouse here; passing SDL_TOUCH_MOUSEID makes the
// event one that SDL derived from a touch.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.which = which;
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.button.which = which;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
    }
    return event;
}

// SDL gives finger positions as fractions of the window from its top-left corner, not as pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

TEST(WindowEvents, PauseWhileMinimisedUnfocusedOrInTheBackgroundAndQuitOnClose) {
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        std::vector<bool> pauses;  // OnPause arguments, in order
    };
    const std::vector<Case> cases = {
        {"minimise and restore",
         {WindowEvent(SDL_WINDOWEVENT_MINIMIZED), WindowEvent(SDL_WINDOWEVENT_RESTORED)},
         {true, false}},
        {"focus lost and regained",
         {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
         {true, false}},
        // A minimised window loses the focus too: one pause, and it lasts until both are back.
        {"minimise, then lose focus, restore, regain focus",
         {WindowEvent(SDL_WINDOWEVENT_MINIMIZED), WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
          WindowEvent(SDL_WINDOWEVENT_RESTORED), WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
         {true, false}},
        {"the app goes to the background and comes back",
         {OfType(SDL_APP_WILLENTERBACKGROUND), OfType(SDL_APP_DIDENTERFOREGROUND)},
         {true, false}},
        {"events that change nothing",
         {WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), WindowEvent(SDL_WINDOWEVENT_MOVED)},
         {}},
    };
    for (const Case& c : cases) {
        // A fresh engine and handler for each case, so that a pause left by one sequence cannot
        // hide or add a call in the next.
        platform::Engine engine;
        auto& recorder = engine.CreateObject("Listener").AddComponent<PauseRecorder>();
        WindowEvents events;
        WindowInput input;
        for (const SDL_Event& event : c.events)
            EXPECT_EQ(events.Handle(event, engine, input), WindowEvents::Outcome::Handled) << c.name;
        EXPECT_EQ(recorder.calls, c.pauses) << c.name;
        // Each listed sequence ends with its causes for pausing gone, or never had one, so the
        // same check fits them all.
        EXPECT_FALSE(events.Paused()) << c.name;
    }

    platform::Engine engine;
    WindowEvents events;
    WindowInput input;
    EXPECT_EQ(events.Handle(WindowEvent(SDL_WINDOWEVENT_CLOSE), engine, input), WindowEvents::Outcome::Quit);
    EXPECT_EQ(events.Handle(OfType(SDL_QUIT), engine, input), WindowEvents::Outcome::Quit);
    // A mouse press is answered with Other, whereas a window move, which also changes no pause,
    // counts as Handled in the table above.
    EXPECT_EQ(events.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 1, 1), engine, input), WindowEvents::Outcome::Other);
}

// A browser page: hidden and shown by the page's own signal, which reaches the pause hooks at once;
// the focus going to the page's own controls or another window, with the page still in view, pauses
// nothing there.
TEST(WindowEvents, APageHiddenAndShownPausesAndOnlyHidingDoes) {
    struct Step {
        enum { Hide, Show, Event } kind;
        // Read only for Event steps; Hide and Show carry an empty event as filler.
        SDL_Event event;
    };
    struct Case {
        const char* name;
        bool pauseWhenUnfocused;
        std::vector<Step> steps;
        std::vector<bool> pauses;
        bool hidden;  // at the end
    };
    const SDL_Event none{};
    const std::vector<Case> cases = {
        {"hidden, then shown", false, {{Step::Hide, none}, {Step::Show, none}}, {true, false}, false},
        {"hidden twice is one pause", false, {{Step::Hide, none}, {Step::Hide, none}}, {true}, true},
        {"the focus goes while in view", false,
         {{Step::Event, WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}, {Step::Event, WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)}},
         {}, false},
        // The focus events a hidden page queues arrive when it is shown again: no second pause.
        {"shown again, the queued focus events follow", false,
         {{Step::Hide, none}, {Step::Show, none}, {Step::Event, WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)},
          {Step::Event, WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)}},
         {true, false}, false},
        {"a window still pauses without the focus", true,
         {{Step::Event, WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}, {Step::Hide, none},
          {Step::Event, WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)}},
         {true}, true},
    };
    for (const Case& c : cases) {
        platform::Engine engine;
        auto& recorder = engine.CreateObject("Listener").AddComponent<PauseRecorder>();
        WindowEvents events;
        // False is the page's setting. The previous test never calls this setter and expects lost
        // focus to pause, so pausing is what a handler does by default.
        events.SetPauseWhenUnfocused(c.pauseWhenUnfocused);
        WindowInput input;
        // In the last case the lost focus pauses, hiding adds no second call, and the regained
        // focus does not resume because the page is still hidden: one `true` in all.
        for (const Step& step : c.steps) {
            if (step.kind == Step::Event)
                events.Handle(step.event, engine, input);
            else
                events.SetInBackground(step.kind == Step::Hide, engine);
        }
        EXPECT_EQ(recorder.calls, c.pauses) << c.name;
        EXPECT_EQ(events.Hidden(), c.hidden) << c.name;
        // The final state must agree with the last call recorded: {true, false} means running,
        // {true} means paused, and no calls means it never paused.
        EXPECT_EQ(events.Paused(), !c.pauses.empty() && c.pauses.back()) << c.name;
    }
}

// The engine and input persist across Feed calls within one test, so a press made by one event is
// still held at the next. GoogleTest builds a new fixture for each test.
class PointerFromTheWindow : public ::testing::Test {
protected:
    // Feeds one event and fixes the frame, as the engine does at frame step 4.
    PointerPhase Feed(const SDL_Event& event) {
        // All the sizes are 540 by 960 with no offset, so mouse pixels need no scaling and only
        // the y axis is turned over.
        input_.Handle(event, engine_, {540, 960}, {540, 960}, {0, 0, 540, 960});
        // Each Feed is one frame. An ignored event therefore reads as Stationary while a press is
        // held, and as None when nothing is down.
        engine_.input().FixFrame();
        return engine_.input().Phase();
    }
    platform::Engine engine_;
    WindowInput input_;
};

TEST_F(PointerFromTheWindow, MouseAndFirstFingerDriveThePrimaryPointer) {
    EXPECT_EQ(Feed(Mouse(SDL_MOUSEBUTTONDOWN, 100, 900)), PointerPhase::Began);
    EXPECT_EQ(engine_.input().Position(), Vec2(100, 60));  // y up from the bottom
    EXPECT_EQ(Feed(Mouse(SDL_MOUSEMOTION, 120, 800)), PointerPhase::Moved);
    // A finger while the mouse is down is ignored, and so are SDL's mouse copies of touches.
    EXPECT_EQ(Feed(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f)), PointerPhase::Stationary);
    EXPECT_EQ(Feed(Mouse(SDL_MOUSEBUTTONUP, 120, 800, SDL_TOUCH_MOUSEID)), PointerPhase::Stationary);
    EXPECT_EQ(Feed(Mouse(SDL_MOUSEBUTTONUP, 120, 800)), PointerPhase::Ended);

    // Finger 7 was ignored and never lifted, yet it has no claim on the pointer: finger 3 can
    // start a press once the mouse is up.
    EXPECT_EQ(Feed(Finger(SDL_FINGERDOWN, 3, 0.5f, 0.25f)), PointerPhase::Began);
    // Half of 540 is 270; a quarter of 960 is 240 from the top, which is 720 from the bottom.
    EXPECT_EQ(engine_.input().Position(), Vec2(270, 720));
    EXPECT_EQ(Feed(Finger(SDL_FINGERUP, 4, 0.5f, 0.25f)), PointerPhase::Stationary);  // another finger
    EXPECT_EQ(Feed(Finger(SDL_FINGERUP, 3, 0.5f, 0.25f)), PointerPhase::Ended);
}

TEST_F(PointerFromTheWindow, FocusLostMidPressCancelsIt) {
    WindowEvents events;
    EXPECT_EQ(Feed(Mouse(SDL_MOUSEBUTTONDOWN, 100, 100)), PointerPhase::Began);
    // Goes to the window's handler, not through Feed, so the test has to fix the frame itself
    // before it reads the phase. Handle takes the pointer input as well, which lets a lost focus
    // cancel a held press.
    events.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), engine_, input_);
    engine_.input().FixFrame();
    EXPECT_EQ(engine_.input().Phase(), PointerPhase::Canceled);
    // The release that follows belongs to no press.
    EXPECT_EQ(Feed(Mouse(SDL_MOUSEBUTTONUP, 100, 100)), PointerPhase::None);
}

TEST_F(PointerFromTheWindow, AnAdvertOnScreenTakesThePressesAwayFromTheGame) {
    std::vector<Vec2> taken;
    bool showing = true;
    // The first callback is offered the press and the second the release; returning true keeps the
    // event from the game. Both get positions with y up, so 950 from the top arrives as 960 - 950
    // = 10.
    input_.SetConsumer({[&](Vec2 p) {
                            if (showing) taken.push_back(p);
                            return showing;
                        },
                        [&](Vec2 p) {
                            taken.push_back(p);
                            return true;
                        }});
    EXPECT_EQ(Feed(Mouse(SDL_MOUSEBUTTONDOWN, 10, 950)), PointerPhase::None);
    EXPECT_EQ(Feed(Mouse(SDL_MOUSEBUTTONUP, 10, 950)), PointerPhase::None);
    EXPECT_EQ(taken, (std::vector<Vec2>{{10, 10}, {10, 10}}));
    // The first callback now returns false without recording anything, so the same press goes
    // through to the game.
    showing = false;
    EXPECT_EQ(Feed(Mouse(SDL_MOUSEBUTTONDOWN, 10, 950)), PointerPhase::Began);
}

// The windowed front end hands its own advert to the game through FrontEndHooks::makeAdverts; its
// events reach the game's subscribers between frames, in the order a real advert sends them.
TEST(DesktopAdvertInTheGame, IsTheGamesAdvertAndDeliversItsEventsBetweenFrames) {
    const TempDir scratch;
    std::filesystem::path data = scratch.path() / "diskrider_front_end_advert";
    AppOptions options;
    options.assets = DISKRIDER_ASSET_DIR;
    options.dataDir = data;
    // The advert reads this by reference as its clock, so time moves only when the test changes
    // it. It is declared before the app and so outlives it.
    double now = 0;
    DesktopRewardedAdverts* advert = nullptr;
    FrontEndHooks hooks;
    hooks.makeAdverts = [&] {
        auto made = std::make_unique<DesktopRewardedAdverts>([&] { return now; });
        // Taken before ownership moves out with the return value; the test uses it to drive the
        // advert but must not delete it.
        advert = made.get();
        return std::unique_ptr<platform::RewardedAdverts>(std::move(made));
    };
    GameApp app(options, std::move(hooks));
    // Shows that the hook already ran while the app was being constructed; the rest of the test
    // dereferences this pointer.
    ASSERT_NE(advert, nullptr);
    EXPECT_EQ(&platform::Device::Adverts(), advert);

    std::vector<std::string> seen;
    for (auto kind : {platform::AdvertEvent::Loaded, platform::AdvertEvent::Displayed,
                      platform::AdvertEvent::ReceivedReward, platform::AdvertEvent::Hidden})
        platform::Device::Adverts().Subscribe(kind, [&](const platform::AdvertEventInfo& info) {
            seen.push_back(platform::AdvertEventName(info.event));
        });
    // The order matters: set the clock, let the advert act on the new time, then run the game
    // frame, after which the delivered events are checked.
    auto frameAt = [&](double seconds) {
        now = seconds;
        advert->Update();
        app.Frame(1.0f / 60.0f);
    };
    platform::Device::Adverts().Load("unit");
    // Load was called at time 0; nothing may arrive by 0.9, and "loaded" is due at 1.0.
    frameAt(0.9);
    EXPECT_TRUE(seen.empty());
    frameAt(1.0);
    EXPECT_EQ(seen, (std::vector<std::string>{"loaded"}));
    platform::Device::Adverts().Show("unit");
    EXPECT_EQ(seen.size(), 1u) << "nothing is delivered inside the call";
    frameAt(1.1);
    frameAt(6.1);
    advert->Close();
    // One more frame after Close, so that the closing event can be delivered before the whole
    // sequence is compared.
    frameAt(6.2);
    EXPECT_EQ(seen, (std::vector<std::string>{"loaded", "displayed", "received_reward", "hidden"}));
}

}  // namespace
