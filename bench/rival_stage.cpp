// The richest stage with the rival, its fans, rain and poles and the coins: 1200 frames of the whole game
// headless from the tap on, and, side by side, the same scene's boxes and bodies stepped in Bullet alone
// with the same pushes, so the game's cost can be read against the physics it needs.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "../tests/game/run/RunWorld.h"
#include "CoinController.h"
#include "Controller/EnemyController.h"
#include "Controller/FanController.h"
#include "Controller/PlayerController.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"

namespace {

using Kelvra::Controller::EnemyController;
using Kelvra::Controller::PlayerController;

// At 60 frames a second this is 20 s of play, or 1000 fixed steps of 0.02 s.
constexpr int kFrames = 1200;
constexpr float kFrameTime = 1.0f / 60.0f;
const std::vector<std::string> kRichestStage{"LEVEL_COUNT=3"};

// Both benchmarks start from this state, so the scene whose boxes are copied for Bullet is the one
// the game is timed on.
std::unique_ptr<runtest::RunWorld> ReadyWorld() {
    auto world = std::make_unique<runtest::RunWorld>(kRichestStage);
    world->Frames(2);
    return world;
}

// Called by both benchmarks, so their reports can be matched line by line. Contacts are left out
// because they only mean something after the run.
void CountScene(benchmark::State& state, platform::Engine& engine) {
    state.counters["colliders"] =
        static_cast<double>(engine.FindObjectsOfType<platform::BoxCollider>().size());
    state.counters["coins"] = static_cast<double>(engine.FindObjectsOfType<CoinController>().size());
    state.counters["fans"] =
        static_cast<double>(engine.FindObjectsOfType<Kelvra::Controller::FanController>().size());
    state.counters["rivals"] = static_cast<double>(engine.FindObjectsOfType<EnemyController>().size());
}

// Each iteration plays a world of its own, built and destroyed with the clock paused, so only the
// tap and the frames after it are timed.
void BM_RichestStageWithRival1200Frames(benchmark::State& state) {
    platform::Log::SetEnabled(false);
    for (auto _ : state) {
        state.PauseTiming();
        auto world = ReadyWorld();
        CountScene(state, *world->engine);
        state.ResumeTiming();
        world->Tap();
        world->Frames(kFrames - 5);
        state.PauseTiming();
        // Read before the reset below, which destroys the physics. The counter is overwritten each
        // time, so the report shows the last iteration's figure.
        state.counters["contacts"] = static_cast<double>(world->physics->ContactCount());
        world.reset();
        state.ResumeTiming();
    }
    platform::Log::SetEnabled(true);
}
BENCHMARK(BM_RichestStageWithRival1200Frames)->Unit(benchmark::kMillisecond)->Iterations(10);

// One box of the loaded scene, as Bullet alone is given it.
struct SceneBox {
    btTransform pose;  // world pose; for a part of a body, relative to the body
    btVector3 halfExtents;
    bool trigger = false;
    float friction = 0.6f;
    int body = -1;  // index in the bodies, or -1 for a static box
};
struct SceneBody {
    btTransform pose;
    float mass = 1;
    bool kinematic = false;
    bool gravity = true;
    bool freezeRotation = false;
    // Picks the push the body gets each frame in the Bullet loop; None gets gravity and contacts
    // only.
    enum class Driver { None, Runner, Rival } driver = Driver::None;
};

// btQuaternion takes w last. Scale has no place in this pose; it goes into the box's half extents
// instead.
btTransform ToBullet(const platform::Vec3& p, const platform::Quat& q) {
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
}

// Reads the boxes and bodies of the scene in its Ready state.
void Snapshot(platform::Engine& engine, std::vector<SceneBox>& boxes, std::vector<SceneBody>& bodies) {
    // Runs parallel to the bodies: found[i] is the component that entry i was read from, which
    // turns a pointer into an index below. This needs the bodies to be empty on entry.
    std::vector<const platform::RigidBody*> found;
    for (const platform::RigidBody* body : engine.FindObjectsOfType<platform::RigidBody>()) {
        SceneBody entry;
        entry.pose = ToBullet(body->transform().Position(), body->transform().Rotation());
        entry.mass = body->Mass();
        entry.kinematic = body->IsKinematic();
        entry.gravity = body->UseGravity();
        entry.freezeRotation = body->FreezeRotation();
        if (body->GetComponent<PlayerController>()) entry.driver = SceneBody::Driver::Runner;
        if (body->GetComponent<EnemyController>()) entry.driver = SceneBody::Driver::Rival;
        bodies.push_back(entry);
        found.push_back(body);
    }
    for (const platform::BoxCollider* collider : engine.FindObjectsOfType<platform::BoxCollider>()) {
        if (!collider->Enabled()) continue;
        const platform::Transform& transform = collider->transform();
        SceneBox box;
        const platform::Vec3 center =
            platform::Vec3(transform.LocalToWorld() * platform::Vec4(collider->Center(), 1));
        box.pose = ToBullet(center, transform.Rotation());
        // Bullet wants half sizes, and they must be positive even under a mirrored scale: size 2
        // at scale -3 gives 3.
        const platform::Vec3 half = glm::abs(collider->Size() * transform.LossyScale()) * 0.5f;
        box.halfExtents = btVector3(half.x, half.y, half.z);
        box.trigger = collider->IsTrigger();
        box.friction = collider->Friction();
        // Climbs from the collider's own object through its parents and stops at the nearest body.
        // With no body on the way the index stays -1 and the box is static.
        for (const platform::GameObject* at = &collider->gameObject(); at && box.body < 0;
             at = at->Parent()) {
            const auto* body = at->GetComponent<platform::RigidBody>();
            for (std::size_t i = 0; body && i < found.size(); ++i)
                if (found[i] == body) box.body = static_cast<int>(i);
        }
        // Multiplying by the body's pose gives the world pose back. Without rotation, a body at z
        // 10 and a box at z 12 store 2; once the body is at 15, the box belongs at 17.
        if (box.body >= 0) box.pose = bodies[box.body].pose.inverse() * box.pose;
        boxes.push_back(box);
    }
}

// The snapshot holds plain values, so the game world can go before the loop starts. The timed part
// includes building and emptying the Bullet world as well as its frames.
void BM_SameScenePhysicsInBulletAlone(benchmark::State& state) {
    platform::Log::SetEnabled(false);
    std::vector<SceneBox> boxes;
    std::vector<SceneBody> bodies;
    {
        auto world = ReadyWorld();
        CountScene(state, *world->engine);
        Snapshot(*world->engine, boxes, bodies);
    }
    platform::Log::SetEnabled(true);

    for (auto _ : state) {
        btDefaultCollisionConstructionInfo pools;
        // The pools are allocated anew in each iteration. Their size does not limit the contacts:
        // Bullet turns to the heap when a pool is full.
        pools.m_defaultMaxPersistentManifoldPoolSize = 256;
        pools.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        btDefaultCollisionConfiguration configuration(pools);
        btCollisionDispatcher dispatcher(&configuration);
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
        world.setGravity(btVector3(0, -9.81f, 0));

        // Bullet does not own shapes or objects. These vectors keep them alive, and the shapes,
        // declared first, are destroyed after the objects that use them.
        std::vector<std::unique_ptr<btBoxShape>> shapes;
        std::vector<std::unique_ptr<btCompoundShape>> compounds(bodies.size());
        std::vector<std::unique_ptr<btCollisionObject>> standalone;
        std::vector<std::pair<btCollisionObject*, const SceneBox*>> riders;  // triggers that follow a body
        std::vector<std::unique_ptr<btRigidBody>> rigid(bodies.size());
        for (auto& compound : compounds) compound = std::make_unique<btCompoundShape>();
        // Friction belongs to the whole body in Bullet, so with several solid boxes the last one
        // read decides.
        std::vector<float> friction(bodies.size(), 0.6f);
        for (const SceneBox& box : boxes) {
            shapes.push_back(std::make_unique<btBoxShape>(box.halfExtents));
            // Solid parts merge into one compound per body. A trigger cannot join them, because
            // the no-response flag applies to a whole object and not to one child shape.
            if (box.body >= 0 && !box.trigger) {
                compounds[box.body]->addChildShape(box.pose, shapes.back().get());
                friction[box.body] = box.friction;
                continue;
            }
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(shapes.back().get());
            object->setWorldTransform(box.body >= 0 ? bodies[box.body].pose * box.pose : box.pose);
            object->setFriction(box.friction);
            object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                      (box.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
            world.addCollisionObject(object.get());
            if (box.body >= 0) riders.push_back({object.get(), &box});
            standalone.push_back(std::move(object));
        }
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            const SceneBody& body = bodies[i];
            const float mass = body.kinematic ? 0.0f : body.mass;
            btVector3 inertia(0, 0, 0);
            // A body without solid boxes keeps zero inertia, which Bullet takes as not turning at
            // all.
            if (mass > 0 && compounds[i]->getNumChildShapes() > 0)
                compounds[i]->calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compounds[i].get(), inertia);
            info.m_friction = friction[i];
            rigid[i] = std::make_unique<btRigidBody>(info);
            rigid[i]->setWorldTransform(body.pose);
            // Keeps resting bodies from falling asleep, which would make later steps cheaper and
            // leave pushes without effect.
            rigid[i]->setActivationState(DISABLE_DEACTIVATION);
            // Replaces the static flag that Bullet gives a body of zero mass.
            if (body.kinematic) rigid[i]->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
            if (body.freezeRotation) rigid[i]->setAngularFactor(btVector3(0, 0, 0));
            world.addRigidBody(rigid[i].get());
            // Must follow addRigidBody, which gives the body the world's gravity.
            if (!body.gravity) rigid[i]->setGravity(btVector3(0, 0, 0));
        }

        // The game's pushes, once a frame, and its fixed steps of 0.02 s.
        float carry = 0;
        std::size_t touching = 0;
        for (int frame = 0; frame < kFrames; ++frame) {
            // Switches every 4 s: open for frames 0 to 239, closed for 240 to 479, open again at
            // 480.
            const bool umbrellaOpen = (frame / 240) % 2 == 0;
            for (std::size_t i = 0; i < bodies.size(); ++i) {
                const float vz = rigid[i]->getLinearVelocity().z();
                if (bodies[i].driver == SceneBody::Driver::Runner && vz <= 16.0f)
                    rigid[i]->applyCentralForce(btVector3(0, 0, 100));
                if (bodies[i].driver == SceneBody::Driver::Rival) {
                    rigid[i]->applyCentralForce(
                        btVector3(0, umbrellaOpen ? 40.0f : 0.0f, vz <= 10.0f ? 9.0f : -5.0f));
                }
            }
            carry += kFrameTime;
            // The small tolerance keeps rounding from delaying a step that is due. Six frames make
            // five steps: frame 0 has none, frames 1 to 5 one each. A push from a frame without a
            // step stays on the body until the next one.
            while (carry + 1e-6f >= platform::Time::kFixedDeltaTime) {
                carry -= platform::Time::kFixedDeltaTime;
                // Bullet does not move these objects by itself, so they are placed on their bodies
                // before each step.
                for (auto& [object, box] : riders)
                    object->setWorldTransform(rigid[box->body]->getWorldTransform() * box->pose);
                // With 0 substeps Bullet advances by exactly the time given, without a time
                // accumulator of its own.
                world.stepSimulation(platform::Time::kFixedDeltaTime, 0, platform::Time::kFixedDeltaTime);
                touching = 0;
                for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
                    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
                    for (int p = 0; p < manifold->getNumContacts(); ++p) {
                        // Bullet also keeps points of pairs that are close but apart. A pair
                        // counts once, at its first point within 0.01, and triggers count too.
                        if (manifold->getContactPoint(p).getDistance() <= 0.01f) {
                            ++touching;
                            break;
                        }
                    }
                }
                // Forces act for one step, as in the game.
                for (auto& body : rigid) body->clearForces();
            }
        }
        state.counters["contacts"] = static_cast<double>(touching);
        // The objects are declared after the world and so destroyed before it; they have to leave
        // it first.
        for (auto& body : rigid) world.removeRigidBody(body.get());
        for (auto& object : standalone) world.removeCollisionObject(object.get());
    }
}
BENCHMARK(BM_SameScenePhysicsInBulletAlone)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
