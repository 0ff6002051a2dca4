/*
 * Exercises scene components inside small engines made for each test: the animator's state machine
 * and its transitions read from JSON, the registry of component types, the camera and particle
 * bursts. Time moves either through Engine::Frame, which carries the components along, or by
 * calling Simulate on an effect directly. An animator is given its transitions and states before
 * triggers are fired at it. Log capture is shared by the whole program, so tests that count
 * messages clear it first and switch it off when done.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/ComponentRegistry.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/ParticleEffect.h"
#include "platform/scene/SceneComponents.h"

namespace {

using platform::Animator;
using platform::AnimatorTransition;

// A runner with three states. A transition from "*" may leave any state, while one with a named
// source works from that state alone. The component belongs to an object of engine_, so animator_
// is a borrowed pointer, good for as long as the engine lives.
class RunnerAnimator : public ::testing::Test {
protected:
    void SetUp() override {
        animator_ = &engine_.CreateObject("Player").AddComponent<Animator>();
        animator_->SetTransitions({{"StartRunning", "*", "Run"},
                                   {"StopRunning", "*", "Idle"},
                                   {"InAir", "Run", "Air"},
                                   {"isLanded", "Air", "Run"}});
        animator_->SetStates({"Idle", "Run", "Air"}, "Idle");
    }
    platform::Engine engine_;
    Animator* animator_ = nullptr;
};

// The steps run on one animator, each starting where the last ended. The first "InAir" finds Idle,
// not Run, and does nothing; after "StartRunning" the same trigger leads to Air. The second
// "isLanded" finds Run instead of Air and is ignored, as are an unknown and an empty trigger.
TEST_F(RunnerAnimator, FollowsTriggersFromState) {
    struct Step {
        const char* trigger;
        const char* expected;
    };
    // "InAir" and "isLanded" only leave the states they name; the others leave any state.
    const std::vector<Step> steps = {
        {"InAir", "Idle"},         {"StartRunning", "Run"},
        {"InAir", "Air"},          {"StartRunning", "Run"},
        {"InAir", "Air"},          {"isLanded", "Run"},
        {"isLanded", "Run"},       {"StopRunning", "Idle"},
        {"NoSuchTrigger", "Idle"}, {"", "Idle"},
    };
    EXPECT_EQ(animator_->CurrentState(), "Idle");
    for (const auto& step : steps) {
        // The state is read straight after the trigger with no frame between, so a change has to
        // take effect at once.
        animator_->SetTrigger(step.trigger);
        EXPECT_EQ(animator_->CurrentState(), step.expected) << "after " << step.trigger;
    }
}

TEST_F(RunnerAnimator, UnknownTriggersStaySilentAndFiringTheCurrentStateKeepsItsClock) {
    platform::Log::CaptureForTests(true);
    platform::Log::ClearCaptured();
    animator_->SetTrigger("StartRunning");
    // Thirty frames of 1/60 s put about 0.5 s on the state's clock, enough for a restart to show.
    for (int i = 0; i < 30; ++i) engine_.Frame(1.0f / 60.0f);
    double before = animator_->StateTime();
    for (int i = 0; i < 100; ++i) animator_->SetTrigger("Jump");
    animator_->SetTrigger("StartRunning");  // already running: the stride must not restart
    // No frame runs between the two readings, so they must agree. The check for more than 0.4
    // below matters too: a clock that never moved would pass this one.
    EXPECT_NEAR(animator_->StateTime(), before, 1e-9);
    EXPECT_GT(before, 0.4);
    EXPECT_TRUE(platform::Log::Captured().empty());
    platform::Log::CaptureForTests(false);
}

// Transitions arrive before the states, so their targets can be judged only once the states are
// known; checking them on arrival would also report "Open" and make three messages instead of two.
// With "Folded" not among the states, the first one listed becomes the start.
TEST(AnimatorSetup, ReportsTemplateMistakesOnceAndStartsInAKnownState) {
    platform::Engine engine;
    platform::Log::CaptureForTests(true);
    platform::Log::ClearCaptured();
    auto& animator = engine.CreateObject("Umbrella").AddComponent<Animator>();
    animator.SetTransitions({{"OpenUmbrella", "*", "Open"}, {"Spin", "*", "Spinning"}});
    animator.SetStates({"Open", "Closed"}, "Folded");
    EXPECT_EQ(animator.CurrentState(), "Open");
    EXPECT_EQ(platform::Log::Captured().size(), 2u);  // the unknown target and the unknown initial state
    // The trigger exists but leads to a state that does not. It leaves the animator where it was
    // and adds no second message, since the mistake was reported at setup.
    animator.SetTrigger("Spin");
    EXPECT_EQ(animator.CurrentState(), "Open");
    EXPECT_EQ(platform::Log::Captured().size(), 2u);
    platform::Log::CaptureForTests(false);
}

// "trigger" and "to" are required and must be strings. "from" may be left out and then means "*",
// but if present it must be a string too. A bare string in place of an object is refused.
TEST(AnimatorSetup, ReadsTransitionsFromTemplateFields) {
    struct Case {
        const char* json;
        bool valid;
        AnimatorTransition expected;
    };
    const std::vector<Case> cases = {
        {R"({"trigger":"StartRunning","from":"*","to":"Run"})", true, {"StartRunning", "*", "Run"}},
        {R"({"trigger":"InAir","to":"Air"})", true, {"InAir", "*", "Air"}},
        {R"({"trigger":"InAir","from":"Run","to":"Air"})", true, {"InAir", "Run", "Air"}},
        {R"({"to":"Air"})", false, {}},
        {R"({"trigger":"InAir"})", false, {}},
        {R"({"trigger":3,"to":"Air"})", false, {}},
        {R"({"trigger":"InAir","from":1,"to":"Air"})", false, {}},
        {R"("InAir")", false, {}},
    };
    using Codec = platform::detail::FieldCodec<AnimatorTransition>;
    // Reading a field asks for a context that can look up objects. A transition holds nothing but
    // text, so one that finds no object is enough.
    struct NoObjects : platform::BindContext {
        platform::GameObject* ResolveObject(std::string_view) const override { return nullptr; }
        std::optional<std::string> RelativePath(const platform::GameObject&) const override { return {}; }
    } context;
    for (const auto& c : cases) {
        platform::Json value = platform::Json::parse(c.json);
        if (!c.valid) {
            EXPECT_THROW(Codec::Validate(value), platform::FieldError) << c.json;
            continue;
        }
        AnimatorTransition read = Codec::Read(value, context);
        EXPECT_EQ(read, c.expected) << c.json;
        // Writing and reading back must give the same transition, including one whose "from" was
        // filled in by default.
        EXPECT_EQ(Codec::Read(Codec::Write(read, context), context), read) << c.json;
    }
}

// Scene templates name components and fields as text, so renaming one in the code would break
// them. The check is one-sided: a field missing from the registry fails, an extra one does not.
TEST(SceneComponentRegistration, RegistersEveryTypeWithItsFields) {
    platform::ComponentRegistry registry;
    platform::RegisterSceneComponents(registry);
    const std::vector<std::pair<const char*, std::vector<const char*>>> expected = {
        {"Camera", {"fieldOfView", "near", "far", "skyTop", "skyHorizon"}},
        {"Light", {"color", "intensity", "ambient", "shadows"}},
        {"ShapeRenderer", {"shape", "color", "material"}},
        {"TextMesh", {"text", "color", "size"}},
        {"Animator", {"states", "initialState", "transitions"}},
        {"ParticleEffect", {"count", "color", "speed", "gravity", "lifetime", "loop"}},
    };
    for (const auto& [name, fields] : expected) {
        const platform::ComponentType* type = registry.Find(name);
        ASSERT_NE(type, nullptr) << name;
        for (const char* field : fields) EXPECT_NE(type->FindField(field), nullptr) << name << "." << field;
    }
}

// Angles are held between 1 and 179 degrees, so 0 and -5 become 1 and 400 becomes 179; at 0 or 180
// a perspective projection breaks down.
TEST(CameraSettings, FieldOfViewStaysUsableAndTheMainCameraIsFoundByName) {
    platform::Engine engine;
    auto& other = engine.CreateObject("Minimap").AddComponent<platform::Camera>();
    auto& main = engine.CreateObject("Main Camera").AddComponent<platform::Camera>();
    EXPECT_FLOAT_EQ(main.FieldOfView(), 60);
    for (auto [asked, kept] :
         std::vector<std::pair<float, float>>{{70, 70}, {100, 100}, {0, 1}, {-5, 1}, {400, 179}}) {
        main.SetFieldOfView(asked);
        EXPECT_FLOAT_EQ(main.FieldOfView(), kept) << asked;
    }
    // "Minimap" was created first, so this result comes from the name and not from the order of
    // creation. Once the main camera's object is inactive, the remaining active camera takes its
    // place.
    EXPECT_EQ(platform::Camera::Main(), &main);
    main.gameObject().SetActive(false);
    EXPECT_EQ(platform::Camera::Main(), &other);
}

// The engine is declared first because the effect's initializer creates its object there; the
// effect is a reference to a component that engine holds.
class Burst : public ::testing::Test {
protected:
    platform::Engine engine_;
    platform::ParticleEffect& effect_ = engine_.CreateObject("Coin").AddComponent<platform::ParticleEffect>();
};

// Playing puts out the full burst at once. The steps add up to 0.3 + 10 * 0.1 = 1.3 s, longer than
// the default particles last, so by then the list is empty and the effect has ended by itself.
TEST_F(Burst, PlaysOnceAndEndsWhenEveryParticleHasFaded) {
    EXPECT_FALSE(effect_.IsPlaying());
    effect_.Play();
    EXPECT_TRUE(effect_.IsPlaying());
    EXPECT_EQ(static_cast<int>(effect_.Particles().size()), effect_.BurstCount());
    float startY = effect_.Particles().front().position.y;
    effect_.Simulate(0.3f);
    EXPECT_TRUE(effect_.IsPlaying());
    EXPECT_NE(effect_.Particles().front().position.y, startY);
    for (int i = 0; i < 10; ++i) effect_.Simulate(0.1f);
    EXPECT_FALSE(effect_.IsPlaying());
    EXPECT_TRUE(effect_.Particles().empty());
}

// Ninety frames are 1.5 s, which leaves the effect idle for a while after its last particle.
// Playing it again has to bring it back into the engine's frames, or the new particles would hang
// still.
TEST_F(Burst, PlayedAgainAfterItsFramesWentQuietItMovesWithTheFramesAgain) {
    effect_.Play();
    for (int i = 0; i < 90; ++i) engine_.Frame(1.0f / 60.0f);  // faded out, and a while idle after
    EXPECT_FALSE(effect_.IsPlaying());
    effect_.Play();
    // The height is copied as a number, because the next frame changes the particles it was read
    // from.
    const float startY = effect_.Particles().front().position.y;
    engine_.Frame(1.0f / 60.0f);
    EXPECT_NE(effect_.Particles().front().position.y, startY);
    for (int i = 0; i < 90; ++i) engine_.Frame(1.0f / 60.0f);
    EXPECT_FALSE(effect_.IsPlaying());
}

// Stop empties the list at once instead of letting the particles fade. The second half uses
// another effect with looping switched on.
TEST_F(Burst, StopClearsAndALoopKeepsEmittingUntilStopped) {
    effect_.Play();
    effect_.Stop();
    EXPECT_FALSE(effect_.IsPlaying());
    EXPECT_TRUE(effect_.Particles().empty());

    platform::Engine engine;
    auto& sparks = engine.CreateObject("GlindEffectLeft").AddComponent<platform::ParticleEffect>();
    platform::ComponentRegistry registry;
    platform::RegisterSceneComponents(registry);
    struct NoObjects : platform::BindContext {
        platform::GameObject* ResolveObject(std::string_view) const override { return nullptr; }
        std::optional<std::string> RelativePath(const platform::GameObject&) const override { return {}; }
    } context;
    const platform::ComponentType* type = registry.Find("ParticleEffect");
    ASSERT_NE(type, nullptr);
    const auto* loop = type->FindField("loop");
    ASSERT_NE(loop, nullptr);
    // Looping is set through the registered field, the way a template would set it, with the JSON
    // value true.
    loop->read(sparks, true, context);
    sparks.Play();
    sparks.Play();  // playing again while it loops changes nothing
    // 120 steps of 1/60 s make 2 s, well past the 1.3 s in which a single burst is over, so
    // particles still present must have been emitted later.
    for (int i = 0; i < 120; ++i) sparks.Simulate(1.0f / 60.0f);
    EXPECT_TRUE(sparks.IsPlaying());
    EXPECT_FALSE(sparks.Particles().empty());
    sparks.Stop();
    EXPECT_FALSE(sparks.IsPlaying());
}

}  // namespace
