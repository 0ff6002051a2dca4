#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace {

// Writes each hook it gets as "<label>.<hook>".
struct Hooks : platform::Component {
    static inline std::vector<std::string> journal;
    std::string label;
    void OnStart() override { journal.push_back(label + ".start"); }
    void OnFrame() override { journal.push_back(label + ".frame"); }
    void OnPhysicsStep() override { journal.push_back(label + ".physics"); }
    void OnPause(bool) override { journal.push_back(label + ".pause"); }
};

// Asks for the destruction of a component or its object from inside one of its own hooks.
struct Doomer : platform::Component {
    platform::Handle<Hooks> target;
    bool wholeObject = false;
    bool inPhysicsStep = false;
    void OnPhysicsStep() override {
        if (inPhysicsStep) Doom();
    }
    void OnFrame() override {
        if (!inPhysicsStep) Doom();
    }
    void Doom() {
        Hooks* hooks = target.Get();
        if (!hooks || hooks->IsBeingDestroyed()) return;
        if (wholeObject)
            platform::Destroy(hooks->gameObject());
        else
            platform::Destroy(*hooks);
    }
};

struct DoomCase {
    const char* name;
    bool wholeObject;
    bool inPhysicsStep;
};

// From the moment its destruction is asked, a component hears no hook until it goes at the end of the
// frame, and it is found no more.
TEST(PendingDestruction, ADoomedComponentHearsNothingMore) {
    for (const DoomCase& c : {DoomCase{"component in a frame hook", false, false},
                              DoomCase{"object in a frame hook", true, false},
                              DoomCase{"component in a physics step", false, true},
                              DoomCase{"object in a physics step", true, true}}) {
        SCOPED_TRACE(c.name);
        platform::Engine engine;
        Doomer& doomer = engine.CreateObject("doomer").AddComponent<Doomer>();
        doomer.wholeObject = c.wholeObject;
        doomer.inPhysicsStep = c.inPhysicsStep;
        Hooks& hooks = engine.CreateObject("target").AddComponent<Hooks>();
        hooks.label = "t";
        doomer.target = &hooks;
        Hooks::journal.clear();
        // Three physics steps in one frame; the doomer, created first, acts before the target each time.
        engine.SetPaused(false);
        EXPECT_EQ(Hooks::journal, std::vector<std::string>{"t.pause"});
        Hooks::journal.clear();
        engine.Frame(0.06f);
        const std::vector<std::string> expected =
            c.inPhysicsStep ? std::vector<std::string>{"t.start"}
                            : std::vector<std::string>{"t.start", "t.physics", "t.physics", "t.physics"};
        EXPECT_EQ(Hooks::journal, expected);
        EXPECT_FALSE(doomer.target.IsAlive()) << "gone at the end of the frame";
    }
}

TEST(PendingDestruction, ADoomedComponentNeitherStartsNorPausesNorIsFound) {
    for (const bool wholeObject : {false, true}) {
        SCOPED_TRACE(wholeObject ? "object" : "component");
        platform::Engine engine;
        Hooks& hooks = engine.CreateObject("target").AddComponent<Hooks>();
        hooks.label = "t";
        Hooks::journal.clear();
        if (wholeObject)
            platform::Destroy(hooks.gameObject());
        else
            platform::Destroy(hooks);
        EXPECT_EQ(engine.FindObjectOfType<Hooks>(), nullptr);
        EXPECT_TRUE(engine.FindObjectsOfType<Hooks>().empty());
        engine.SetPaused(true);
        engine.Frame(1.0f / 60.0f);
        EXPECT_EQ(Hooks::journal, std::vector<std::string>{});
    }
}

}  // namespace
