/*
 * Builds small physics scenes and records what their contact hooks report. A test adds objects,
 * boxes, bodies and listeners through PhysicsScene, advances the engine by Steps or Frames, then
 * reads the shared lines or the captured log. The listeners of a scene write into one list, so its
 * order is the order in which the hooks ran.
 */
#pragma once

// Small scenes built in code for the physics tests.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace physics_test {

using platform::BoxCollider;
using platform::Collider;
using platform::Collision;
using platform::GameObject;
using platform::RigidBody;
using platform::Vec3;

// Writes every contact hook it receives as "<own object>: <hook> <other object>".
class ContactLog : public platform::Component {
public:
    // Borrowed from the scene, which sets it in PhysicsScene::Log. While it is null, hooks write
    // nothing but the callbacks still run.
    std::vector<std::string>* lines = nullptr;
    std::function<void(Collider&)> onTriggerBegin;
    std::function<void(const Collision&)> onCollisionBegin;
    // Replaced at each collision begin and continue. A collision end leaves the last points in
    // place.
    std::vector<Vec3> lastPoints;

    void OnTriggerBegin(Collider& other) override {
        Write("trigger begin", other.gameObject());
        // The line is written first, so it stands even if the callback destroys or disables
        // components.
        if (onTriggerBegin) onTriggerBegin(other);
    }
    void OnTriggerContinue(Collider& other) override { Write("trigger continue", other.gameObject()); }
    void OnTriggerEnd(Collider& other) override { Write("trigger end", other.gameObject()); }
    void OnCollisionBegin(const Collision& collision) override {
        Write("collision begin", *collision.gameObject);
        lastPoints.assign(collision.ContactPoints().begin(), collision.ContactPoints().end());
        if (onCollisionBegin) onCollisionBegin(collision);
    }
    void OnCollisionContinue(const Collision& collision) override {
        Write("collision continue", *collision.gameObject);
        lastPoints.assign(collision.ContactPoints().begin(), collision.ContactPoints().end());
    }
    void OnCollisionEnd(const Collision& collision) override {
        Write("collision end", *collision.gameObject);
    }

private:
    void Write(const char* hook, const GameObject& other) {
        // A zone that a crate enters gives "zone: trigger begin crate". Tests compare these lines
        // word for word.
        if (lines) lines->push_back(gameObject().Name() + ": " + hook + " " + other.Name());
    }
};

class PhysicsScene {
public:
    PhysicsScene() {
        engine.AddModule(world);
        platform::Log::CaptureForTests(true);
        // The log capture is shared by the whole process, so lines left by an earlier test must
        // go.
        platform::Log::ClearCaptured();
    }
    ~PhysicsScene() { platform::Log::CaptureForTests(false); }

    // Frames of exactly one fixed step each.
    void Steps(int count) {
        for (int i = 0; i < count; ++i) engine.Frame(platform::Time::kFixedDeltaTime);
    }
    void Frames(int count) {
        // At 60 frames a second and 50 steps, six frames hold five steps, so now and then a frame
        // has none. Tests that need a step in each frame use Steps.
        for (int i = 0; i < count; ++i) engine.Frame(1.0f / 60.0f);
    }

    GameObject& Object(const std::string& name, Vec3 position, GameObject* parent = nullptr) {
        GameObject& object = engine.CreateObject(name, parent);
        // The position is in world space and is set after the parent, so a child lands at the
        // given place wherever its parent is.
        object.transform().SetPosition(position);
        return object;
    }
    BoxCollider& Box(GameObject& object, Vec3 size = Vec3(1), bool trigger = false) {
        BoxCollider& box = object.AddComponent<BoxCollider>();
        box.SetSize(size);
        box.SetIsTrigger(trigger);
        return box;
    }
    // By default the body is dynamic but weightless, so it stays put unless a test pushes it or
    // asks for gravity.
    RigidBody& Body(GameObject& object, bool kinematic = false, bool gravity = false) {
        RigidBody& body = object.AddComponent<RigidBody>();
        body.SetIsKinematic(kinematic);
        body.SetUseGravity(gravity);
        return body;
    }
    // An object may have several listeners; each writes its own line, so one contact can count
    // more than once.
    ContactLog& Log(GameObject& object) {
        ContactLog& log = object.AddComponent<ContactLog>();
        log.lines = &lines;
        return log;
    }
    int Count(const std::string& line) const {
        int count = 0;
        for (const auto& l : lines) count += l == line ? 1 : 0;
        return count;
    }
    bool LoggedWith(const std::string& part) const {
        // Any part of a captured line will do, unlike Count, which needs the whole line.
        for (const auto& l : platform::Log::Captured())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    platform::Engine engine;
    platform::PhysicsWorld world;  // after the engine, so it goes first
    std::vector<std::string> lines;
};

}  // namespace physics_test
