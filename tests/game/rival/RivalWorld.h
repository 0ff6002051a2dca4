/*
 * Builds a small physics world for tests, places the rival template and plain boxes in it, and
 * steps it at a fixed rate. The constructor resets the static flags and the money counter and
 * points the event log at a list, which Count and FramesOf then search. Body, Box, the two state
 * readers and TakeForce all work on the rival placed last, so Rival has to be called before them.
 * The log's sink, its frame source and the flags are process-wide, so the destructor puts them
 * back and one world at a time should be alive.
 */
#pragma once

#include <string>
#include <vector>

#include "AppUtil.h"
#include "Controller/EnemyController.h"
#include "Game/GameComponents.h"
#include "Manager/MoneyManager.h"
#include "game/run/ProcessState.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Resources.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Animator.h"
#include "support/Need.h"

namespace rivaltest {

using Kelvra::Controller::EnemyController;
using platform::Json;
using platform::Vec3;

// The rival template on boxes built in code, with the run flags in hand and the event log collected.
class RivalWorld {
public:
    RivalWorld() {
        platform::Resources::SetRoot(DISKRIDER_ASSET_DIR);
        // Clearing the cache after setting the root keeps assets loaded by an earlier test out of
        // this one.
        platform::Resources::ClearCache();
        RegisterGameComponents(platform::ComponentRegistry::Instance());
        AppUtil::ResetFlags();
        Kelvra::Manager::MoneyManager::blockDestroyMoney = 0;
        platform::Log::CaptureForTests(true);
        // This callback and the next one hold a pointer to this object, so both must be taken out
        // before its members go. The destructor body does so, as it runs ahead of them.
        platform::EventLog::SetSink([this](const std::string& line) { events.push_back(Json::parse(line)); });
        platform::EventLog::SetFrameSource([this] { return engine.FrameCount(); });
        engine.AddModule(physics);
    }
    ~RivalWorld() {
        platform::EventLog::SetSink(nullptr);
        platform::EventLog::SetFrameSource(nullptr);
        platform::Log::CaptureForTests(false);
        AppUtil::ResetFlags();
    }
    // A copy would leave the log's callbacks pointing at the first object and its events.
    RivalWorld(const RivalWorld&) = delete;
    RivalWorld& operator=(const RivalWorld&) = delete;

    void Frames(int count) {
        // Always a sixtieth of a second, so tests can count time in frames: 240 are four seconds.
        for (int i = 0; i < count; ++i) engine.Frame(1.0f / 60.0f);
    }

    // The rival template standing on its box's bottom face at height y.
    EnemyController& Rival(Vec3 position = {0, 0.5f, 0}) {
        platform::GameObject& object = Need(platform::Instantiate("Prefabs/Rival"), "the rival template");
        object.transform().SetPosition(position);
        // A second call moves Body, Box and the other readers to the new rival; the earlier one
        // stays in the scene.
        rival = &Need(object.GetComponent<EnemyController>(), "the rival's controller");
        return *rival;
    }
    platform::RigidBody& Body() {
        return Need(rival->GetComponent<platform::RigidBody>(), "the rival's body");
    }
    platform::BoxCollider& Box() {
        return Need(rival->GetComponent<platform::BoxCollider>(), "the rival's box");
    }
    std::string BodyState() { return rival->PlayerAnimator->CurrentState(); }
    std::string UmbrellaState() { return rival->PlayerUmbrellaAnimator->CurrentState(); }

    // A static box, solid or a trigger; a floor piece runs along z from its centre minus half its length.
    platform::BoxCollider& Static(const std::string& tag, Vec3 center, Vec3 size, bool trigger) {
        // The tag also serves as the object's name, and the engine owns the object, so the
        // returned box lives as long as the world.
        platform::GameObject& object = engine.CreateObject(tag);
        object.SetTag(tag);
        object.transform().SetPosition(center);
        auto& box = object.AddComponent<platform::BoxCollider>();
        box.SetSize(size);
        box.SetIsTrigger(trigger);
        return box;
    }
    // The box is 1 high around y -0.5, which puts the walking surface at 0. For example, Floor(10,
    // 30) is centred at z 20 and is 20 long.
    platform::BoxCollider& Floor(float fromZ, float toZ, float width = 3) {
        return Static("floor", {0, -0.5f, (fromZ + toZ) / 2}, {width, 1, toZ - fromZ}, false);
    }

    // The forces one per-frame step or one zone contact adds, read off the body.
    Vec3 TakeForce() { return Body().TakeMotion().force; }

    // Fields need only be a part of the logged line: extra keys do not matter, and with no fields
    // every event of that name counts. A key the line lacks reads as null and so differs from any
    // real value asked for.
    int Count(const std::string& event, const Json& fields = Json::object()) const {
        int count = 0;
        for (const Json& line : events) {
            if (line.value("event", "") != event) continue;
            bool match = true;
            for (auto it = fields.begin(); it != fields.end(); ++it)
                match = match && line.value(it.key(), Json()) == it.value();
            count += match ? 1 : 0;
        }
        return count;
    }
    // Matches as Count does and returns the frame numbers in the order the events were logged; a
    // line without a frame gives 0.
    std::vector<std::uint64_t> FramesOf(const std::string& event, const Json& fields = Json::object()) const {
        std::vector<std::uint64_t> frames;
        for (const Json& line : events) {
            if (line.value("event", "") != event) continue;
            bool match = true;
            for (auto it = fields.begin(); it != fields.end(); ++it)
                match = match && line.value(it.key(), Json()) == it.value();
            if (match) frames.push_back(line.value("frame", std::uint64_t{0}));
        }
        return frames;
    }

    runtest::ProcessState outside_;  // first made, last gone
    platform::Engine engine;
    platform::PhysicsWorld physics;  // after the engine, so it goes first
    // Not owned, and null until Rival is called.
    EnemyController* rival = nullptr;
    std::vector<Json> events;
};

}  // namespace rivaltest
