/*
 * Gives the block tests a fresh world each: device, preferences, content, random seed, engine,
 * physics and tweens, with the log and the events captured. Install() builds it and Uninstall()
 * takes it down; a test may call the pair again to change the seed or the motor. Helpers place
 * blocks and disks, Frames() advances time, and the remaining ones read back the model, the
 * collider, the vibration and the events. Nothing moves or starts until Frames() is called.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Controller/BlockController.h"
#include "Controller/BridgeBlockController.h"
#include "EncryptedPrefs.h"
#include "Game/GameComponents.h"
#include "Manager/BlockManager.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Resources.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/device/Device.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/tween/TweenSystem.h"
#include "support/Need.h"

namespace blocktest {

// An empty scene with physics and tweens over the real content, recorded vibration, preferences in
// memory and the event log collected. Blocks come from their templates; disks are plain tagged objects.
class BlockWorld : public ::testing::Test {
protected:
    void SetUp() override { Install(true); }
    void TearDown() override { Uninstall(); }

    // Needs a preceding Uninstall() when a world is already up. The seed defaults to 1, so random
    // draws repeat from run to run.
    void Install(bool deviceCanVibrate, std::uint64_t seed = 1) {
        platform::DeviceOptions options;
        options.inMemory = true;
        options.assetRoot = DISKRIDER_ASSET_DIR;
        options.canVibrate = deviceCanVibrate;
        platform::InstallHeadlessDevice(options);
        EncryptedPrefs::Enc::Reset();
        platform::Resources::SetRoot(DISKRIDER_ASSET_DIR);
        platform::Resources::ClearCache();
        RegisterGameComponents(platform::ComponentRegistry::Instance());
        platform::Random::Seed(seed);
        platform::Log::CaptureForTests(true);
        platform::Log::ClearCaptured();
        // Drops the events of an earlier world, so tests can address them by index from 0.
        events.clear();
        // The sink captures this fixture, so Uninstall() has to detach it before the fixture goes
        // away.
        platform::EventLog::SetSink(
            [this](const std::string& line) { events.push_back(platform::Json::parse(line)); });
        engine = std::make_unique<platform::Engine>();
        physics = std::make_unique<platform::PhysicsWorld>();
        tweens = std::make_unique<platform::TweenSystem>();
        // The engine is handed references only; the fixture owns both modules and has to keep them
        // alive as long as the engine.
        engine->AddModule(*physics);
        engine->AddModule(*tweens);
        platform::EventLog::SetFrameSource([this] { return engine->FrameCount(); });
    }
    void Uninstall() {
        // The sink and the frame source go first, because the frame source reads the engine and an
        // event logged during teardown would otherwise call it. The engine goes next, before the
        // modules it uses.
        platform::EventLog::SetSink(nullptr);
        platform::EventLog::SetFrameSource(nullptr);
        engine.reset();
        tweens.reset();
        physics.reset();
        platform::Log::CaptureForTests(false);
        platform::UninstallDevice();
        EncryptedPrefs::Enc::Reset();
    }

    // Time runs in fixed steps of 1/60 s, so frame counts convert exactly: 27 frames are 0.45 s.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine->Frame(1.0f / 60.0f);
    }

    // A copy of a block template standing at the origin (not started until the next frame).
    platform::GameObject& Place(const std::string& templatePath) {
        return Need(platform::Instantiate(templatePath), templatePath);
    }
    // The number picks the template: Stacked(3) places "Prefabs/Blocks/Block_3".
    platform::GameObject& Stacked(int cubes) {
        return Place("Prefabs/Blocks/Block_" + std::to_string(cubes));
    }

    // A plain object with a trigger box, far from everything, whose contacts the tests deliver by hand.
    platform::BoxCollider& Thing(const std::string& tag) {
        platform::GameObject& object = engine->CreateObject(tag);
        object.SetTag(tag);
        // So far below the blocks that the physics world reports no contact of its own; a hit
        // happens only when a test calls OnTriggerBegin.
        object.transform().SetPosition({0, -1000, 0});
        auto& collider = object.AddComponent<platform::BoxCollider>();
        collider.SetIsTrigger(true);
        return collider;
    }
    platform::BoxCollider& Disk() { return Thing("Disk"); }

    static Kelvra::Manager::BlockManager& Model(platform::GameObject& block) {
        return Need(block.GetComponent<Kelvra::Manager::BlockManager>(), "the block model");
    }
    static Kelvra::Controller::BlockController& Handler(platform::GameObject& block) {
        return Need(block.GetComponent<Kelvra::Controller::BlockController>(), "the stacked block handler");
    }
    static Kelvra::Controller::BridgeBlockController& Bridge(platform::GameObject& block) {
        return Need(block.GetComponent<Kelvra::Controller::BridgeBlockController>(), "the bridge handler");
    }
    static float StackY(platform::GameObject& block) {
        return Need(block.FindChild("StackingBlocks"), "the stack").transform().LocalPosition().y;
    }
    // "none" means the collider has been removed, which a destroyed block and an opened bridge
    // both end with.
    static std::string ColliderKind(platform::GameObject& block) {
        auto* collider = block.GetComponent<platform::BoxCollider>();
        return !collider ? "none" : collider->IsTrigger() ? "trigger" : "solid";
    }
    static std::vector<std::int64_t> Vibrations() {
        // The cast is to a reference, so it throws if the installed vibrator is not the recording
        // one.
        return dynamic_cast<platform::RecordingVibrator&>(platform::Device::Vibrator()).Requests();
    }
    std::vector<platform::Json> Events(const std::string& name) const {
        // Returns copies in the order logged, so a result stays valid while later events arrive. A
        // line without an "event" field is passed over.
        std::vector<platform::Json> found;
        for (const auto& event : events)
            if (event.value("event", "") == name) found.push_back(event);
        return found;
    }

    std::vector<platform::Json> events;
    // Left to the destructor, members would go in reverse order, modules before engine;
    // Uninstall() resets them explicitly to release the engine first.
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<platform::PhysicsWorld> physics;
    std::unique_ptr<platform::TweenSystem> tweens;
};

}  // namespace blocktest
