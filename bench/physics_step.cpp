// 100 static boxes, 60 kinematic triggers turned a little every frame and 2 dynamic bodies pushed every
// frame, stepped 1000 times through the engine's physics seam and, side by side, in Bullet directly.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

#include "AllocationCounter.h"

namespace {

// Times 1000-step batches of one scene run two ways, once through engine objects and components
// and once with Bullet objects built by hand. Both runs take their layout, sizes, push and turn
// from the helpers below, so a change there reaches both sides. Each builds its world, steps it
// 100 times unmeasured, then takes the difference of a shared allocation counter around every
// timed batch. Allocations per step and the contact count of the last step are reported beside the
// time, which shows whether the two did comparable work.
constexpr int kSteps = 1000;
constexpr int kWarmUpSteps = 100;
constexpr float kDt = platform::Time::kFixedDeltaTime;

// The scene's layout, shared by both runs: a 10 x 10 floor of tiles, triggers resting in the tiles'
// tops, two crates on the floor pushed below what friction holds, so the contacts are steady.
platform::Vec3 TilePosition(int i) {
    // The column is the remainder and the row the integer quotient: i = 57 gives (14, 0, 10). The
    // spacing of 2 equals the tile width, so neighbours meet edge to edge, and their tops lie at y
    // = 0.5.
    return {(i % 10) * 2.0f, 0.0f, (i / 10) * 2.0f};
}
const platform::Vec3 kTileSize{2, 1, 2};
platform::Vec3 TriggerPosition(int i) {
    // A trigger of height 1 centred at 0.6 reaches down to y = 0.1, which is 0.4 below the tile
    // tops, so it overlaps the floor at any yaw.
    return {(i % 10) * 2.0f + 0.5f, 0.6f, (i / 10) * 3.0f};
}
const platform::Vec3 kTriggerSize{1, 1, 1};
platform::Vec3 CratePosition(int i) {
    // The underside starts exactly at the tile tops, 1.0 - 0.5 = 0.5, so nothing has to fall
    // first. With x = 5 or 11 and z = 9, a crate sits over the corner where four tiles meet.
    return {5.0f + i * 6.0f, 1.0f, 9.0f};
}
const platform::Vec3 kPush{0, 0, 3};
constexpr float kTurnDegrees = 1.0f;

class Turner : public platform::Component {
public:
    void OnFrame() override { transform().Rotate(platform::Vec3(0, kTurnDegrees, 0)); }
};

class Pusher : public platform::Component {
public:
    // The object must already carry a RigidBody, because the looked-up pointer is used directly;
    // the lookup is part of the measured frame.
    void OnFrame() override { GetComponent<platform::RigidBody>()->AddForce(kPush); }
};

void OurSeam(benchmark::State& state) {
    platform::Log::SetEnabled(false);
    platform::Engine engine;
    platform::PhysicsWorld world;
    engine.AddModule(world);
    for (int i = 0; i < 100; ++i) {
        auto& tile = engine.CreateObject("tile");
        tile.transform().SetPosition(TilePosition(i));
        tile.AddComponent<platform::BoxCollider>().SetSize(kTileSize);
    }
    for (int i = 0; i < 60; ++i) {
        auto& trigger = engine.CreateObject("trigger");
        trigger.transform().SetPosition(TriggerPosition(i));
        trigger.AddComponent<platform::RigidBody>().SetIsKinematic(true);
        auto& box = trigger.AddComponent<platform::BoxCollider>();
        box.SetSize(kTriggerSize);
        box.SetIsTrigger(true);
        trigger.AddComponent<Turner>();
    }
    for (int i = 0; i < 2; ++i) {
        auto& crate = engine.CreateObject("crate");
        crate.transform().SetPosition(CratePosition(i));
        // These crates keep the components' default mass, size and friction, while BulletAlone
        // writes out mass 1, half extent 0.5 and friction 0.6. The two runs compare only as long
        // as those agree.
        crate.AddComponent<platform::RigidBody>();
        crate.AddComponent<platform::BoxCollider>();
        crate.AddComponent<Pusher>();
    }
    for (int i = 0; i < kWarmUpSteps; ++i) engine.Frame(kDt);

    std::size_t allocated = 0;
    std::size_t steps = 0;
    for (auto _ : state) {
        // Read inside the loop, so allocations from setup and warm-up stay out of the figure.
        const std::size_t before = allocations;
        for (int i = 0; i < kSteps; ++i) engine.Frame(kDt);
        allocated += allocations - before;
        steps += kSteps;
    }
    state.counters["allocations_per_step"] = static_cast<double>(allocated) / static_cast<double>(steps);
    state.counters["contacts"] = static_cast<double>(world.ContactCount());
}

btTransform Pose(const platform::Vec3& p, const btQuaternion& q = btQuaternion::getIdentity()) {
    return btTransform(q, btVector3(p.x, p.y, p.z));
}

// The pool sizes the seam gives its collision configuration, so both sides run the same one.
btDefaultCollisionConstructionInfo SeamPools() {
    btDefaultCollisionConstructionInfo info;
    // When a pool runs out, Bullet's dispatcher falls back on the heap, so these sizes affect the
    // allocation figure as well as the time.
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

void BulletAlone(benchmark::State& state) {
    btDefaultCollisionConfiguration configuration(SeamPools());
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, -9.81f, 0));

    // btBoxShape takes half extents, so the 2 x 1 x 2 tile becomes (1, 0.5, 1). Bodies point to
    // these shapes without owning them, so the shapes must outlive them.
    btBoxShape tileShape(btVector3(kTileSize.x, kTileSize.y, kTileSize.z) * 0.5f);
    btBoxShape triggerShape(btVector3(kTriggerSize.x, kTriggerSize.y, kTriggerSize.z) * 0.5f);
    btBoxShape crateShape(btVector3(0.5f, 0.5f, 0.5f));
    std::vector<std::unique_ptr<btCollisionObject>> tiles;
    std::vector<std::unique_ptr<btRigidBody>> triggers;
    std::vector<std::unique_ptr<btRigidBody>> crates;
    for (int i = 0; i < 100; ++i) {
        auto tile = std::make_unique<btCollisionObject>();
        tile->setCollisionShape(&tileShape);
        tile->setWorldTransform(Pose(TilePosition(i)));
        tile->setFriction(0.6f);
        // Leaving the static group out of the mask keeps adjoining tiles from forming pairs with
        // one another.
        world.addCollisionObject(tile.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        tiles.push_back(std::move(tile));
    }
    for (int i = 0; i < 60; ++i) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &triggerShape);
        auto trigger = std::make_unique<btRigidBody>(info);
        // Zero mass made the body static; this call replaces all its flags, leaving it kinematic
        // and without contact response.
        trigger->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                   btCollisionObject::CF_NO_CONTACT_RESPONSE);
        trigger->setActivationState(DISABLE_DEACTIVATION);
        trigger->setWorldTransform(Pose(TriggerPosition(i)));
        // The groups are given explicitly because the one-argument overload files a kinematic body
        // as static, and the triggers would then never pair with the tiles.
        world.addRigidBody(trigger.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        triggers.push_back(std::move(trigger));
    }
    for (int i = 0; i < 2; ++i) {
        btVector3 inertia;
        crateShape.calculateLocalInertia(1, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &crateShape, inertia);
        // Bullet multiplies the two frictions: 0.6 * 0.6 = 0.36, which under a weight of 9.81
        // holds about 3.5, more than the push of 3.
        info.m_friction = 0.6f;
        auto crate = std::make_unique<btRigidBody>(info);
        // A resting crate would otherwise fall asleep, and the later steps would measure less
        // work.
        crate->setActivationState(DISABLE_DEACTIVATION);
        crate->setWorldTransform(Pose(CratePosition(i)));
        world.addRigidBody(crate.get());
        crates.push_back(std::move(crate));
    }
    const btQuaternion turn(btVector3(0, 1, 0), btRadians(kTurnDegrees));
    std::size_t touching = 0;
    auto step = [&] {
        for (auto& trigger : triggers) {
            btTransform pose = trigger->getWorldTransform();
            pose.setRotation(pose.getRotation() * turn);
            trigger->setWorldTransform(pose);
        }
        // Bullet clears forces at the end of a step, so the push has to be applied again before
        // the next one.
        for (auto& crate : crates) crate->applyCentralForce(btVector3(kPush.x, kPush.y, kPush.z));
        // Zero substeps makes Bullet advance exactly once by kDt, with no time accumulator or
        // interpolation.
        world.stepSimulation(kDt, 0, kDt);
        // Reading the touching pairs is the least a game needs from the contacts.
        touching = 0;
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
            for (int p = 0; p < manifold->getNumContacts(); ++p) {
                // Distance is negative when shapes penetrate. The first point within 0.01 counts
                // the pair and ends the search, so a box resting on four points still adds one.
                if (manifold->getContactPoint(p).getDistance() <= 0.01f) {
                    ++touching;
                    break;
                }
            }
        }
    };
    for (int i = 0; i < kWarmUpSteps; ++i) step();

    std::size_t allocated = 0;
    std::size_t steps = 0;
    for (auto _ : state) {
        const std::size_t before = allocations;
        for (int i = 0; i < kSteps; ++i) step();
        allocated += allocations - before;
        steps += kSteps;
    }
    state.counters["allocations_per_step"] = static_cast<double>(allocated) / static_cast<double>(steps);
    state.counters["contacts"] = static_cast<double>(touching);

    // The bodies are declared after the world and so destroyed before it; they must be removed
    // first, or its destructor would reach freed objects.
    for (auto& crate : crates) world.removeRigidBody(crate.get());
    for (auto& trigger : triggers) world.removeRigidBody(trigger.get());
    for (auto& tile : tiles) world.removeCollisionObject(tile.get());
}

// One iteration is 1000 steps, so a reading in milliseconds equals microseconds per step.
BENCHMARK(OurSeam)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BulletAlone)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
