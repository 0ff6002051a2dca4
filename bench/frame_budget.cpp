// The frame budget of the whole game: the richest stage played headless for 1200 frames (its disks
// collected and carried on the rails, with whatever blocks, rival, fans and coins the stage holds) and,
// side by side in the same run, the same bodies, shapes, turns and forces stepped in Bullet alone, with
// no engine around it. Prints both costs per frame and their ratio, the heap allocations in frames that
// create and destroy nothing, and the peak memory of the headless game.
//   bench_frame_budget [--frames N] [--repeat R] [--trace-allocations K] [--counters]
//   (defaults: 1200 frames, the best of 5 repeats; with K > 0, the allocations of the first game in those
//   frames are gathered by call stack, and the K most frequent stacks printed; --counters prints what
//   the game's Bullet world and the replay's hold and do per step, side by side)
// Targets: the whole frame at most 1.2 times the lean replay, 0 allocations in those frames, 20 MB peak.
#include <btBulletDynamicsCommon.h>
#include <cxxabi.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "AppUtil.h"
#include "diskrider/GameApp.h"
#include "diskrider/ScriptPlayer.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/BulletScene.h"

#include "AllocationCounter.h"
#include "AllocationSampler.h"

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kStartFrames = 2;
using Clock = std::chrono::steady_clock;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The game's data folder, under the working one (not /tmp, which may live in memory); each game
// starts on a fresh one, as a first install would.
std::filesystem::path DataFolder() {
    return std::filesystem::current_path() / (".bench-frame-budget-" + std::to_string(::getpid()));
}

// The richest stage with every disk kept, as the full-stack script plays it, its saves going to disk.
std::unique_ptr<GameApp> StartRichestStage() {
    std::filesystem::remove_all(DataFolder());
    AppOptions options;
    options.headless = true;
    options.assets = DISKRIDER_ASSET_DIR;
    options.dataDir = DataFolder();
    options.prefs = {"LEVEL_COUNT=3"};
    auto app = std::make_unique<GameApp>(options);
    platform::Log::SetEnabled(false);
    if (!app->Start()) {
        std::fprintf(stderr, "frame budget: the game did not start: %s\n", app->StartupError().c_str());
        std::exit(1);
    }
    return app;
}

// The peak resident memory of the process so far, in MB.
double PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}


struct GameFigures {
    double seconds = 0;
    int quietFrames = 0;  // frames in which no object came or went
    std::size_t quietAllocations = 0;
    int quietFramesAllocating = 0;
    bool won = false;
};

// Plays the stage for `frames` frames, timing the frames and counting allocations.
GameFigures PlayGame(int frames, const std::string& script,
                     const platform::PhysicsWorld::StepObserver& observer, bool sample = false) {
    auto app = StartRichestStage();
    if (observer) app->physics().SetStepObserver(observer);
    ScriptPlayer player(app->engine());
    if (std::string problem = player.LoadText(script); !problem.empty()) {
        std::fprintf(stderr, "frame budget: %s\n", problem.c_str());
        std::exit(1);
    }
    GameFigures figures;
    for (int frame = 1; frame <= frames; ++frame) {
        if (std::string problem = player.BeforeFrame(frame, {1, 1}); !problem.empty()) {
            std::fprintf(stderr, "frame budget: %s\n", problem.c_str());
            std::exit(1);
        }
        const std::size_t objects = platform::ObjectSlots::LiveCount();
        const std::size_t allocated = allocations;
        if (sample) AllocationSampler::Instance().BeginFrame();
        const auto start = Clock::now();
        app->Frame(kFrameTime);
        // The first frames start the scene's components and build the stage: start-up, not play.
        if (frame > kStartFrames)
            figures.seconds += std::chrono::duration<double>(Clock::now() - start).count();
        const std::size_t made = allocations - allocated;
        const bool quiet = platform::ObjectSlots::LiveCount() == objects && frame > kStartFrames;
        if (sample) AllocationSampler::Instance().EndFrame(quiet);
        if (quiet) {
            ++figures.quietFrames;
            figures.quietAllocations += made;
            figures.quietFramesAllocating += made > 0;
        }
    }
    figures.won = AppUtil::IS_PLAYER_WON;
    return figures;
}

// ---- the same simulation in Bullet alone

struct Box {
    btTransform local;
    btVector3 halfExtents;
};

// How one Bullet object was made: its shape and settings, fixed for its life.
struct Recipe {
    bool rigid = false;
    bool compound = false;
    std::vector<Box> boxes;
    int flags = 0;
    btScalar inverseMass = 0;
    btVector3 inertia{0, 0, 0};
    btVector3 gravity{0, 0, 0};
    btVector3 linearFactor{1, 1, 1};
    btVector3 angularFactor{1, 1, 1};
    btScalar linearDamping = 0, angularDamping = 0, friction = 0.5f, restitution = 0;
    int activation = ACTIVE_TAG;
    // The broadphase group and mask the game's world gave it.
    int group = btBroadphaseProxy::DefaultFilter;
    int mask = btBroadphaseProxy::AllFilter;
};

// One object at one step: where it is, how it moves and what pushes it.
struct Sample {
    std::uint32_t recipe;
    btTransform pose;
    btVector3 velocity, spin, force, torque;
};

struct Recording {
    std::vector<Recipe> recipes;
    std::vector<std::vector<Sample>> steps;
    std::vector<float> dts;
    // The pairs the game's world held before each step: the game's rules decide which objects meet (a
    // body's trigger meets a floor although both are static to Bullet), so the replay admits the same.
    std::vector<std::unordered_set<std::uint64_t>> pairs;
};

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    return a < b ? (std::uint64_t{a} << 32) | b : (std::uint64_t{b} << 32) | a;
}

Recipe RecipeOf(const btCollisionObject& object) {
    Recipe r;
    r.flags = object.getCollisionFlags();
    r.friction = object.getFriction();
    r.restitution = object.getRestitution();
    r.activation = object.getActivationState();
    if (const btBroadphaseProxy* proxy = object.getBroadphaseHandle()) {
        r.group = proxy->m_collisionFilterGroup;
        r.mask = proxy->m_collisionFilterMask;
    }
    const btCollisionShape* shape = object.getCollisionShape();
    if (shape->isCompound()) {
        r.compound = true;
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        for (int i = 0; i < compound->getNumChildShapes(); ++i) {
            const auto* child = static_cast<const btBoxShape*>(compound->getChildShape(i));
            r.boxes.push_back({compound->getChildTransform(i), child->getHalfExtentsWithMargin()});
        }
    } else if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        r.boxes.push_back(
            {btTransform::getIdentity(), static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin()});
    }
    if (const btRigidBody* body = btRigidBody::upcast(&object)) {
        r.rigid = true;
        r.inverseMass = body->getInvMass();
        r.inertia = body->getLocalInertia();
        r.gravity = body->getGravity();
        r.linearFactor = body->getLinearFactor();
        r.angularFactor = body->getAngularFactor();
        r.linearDamping = body->getLinearDamping();
        r.angularDamping = body->getAngularDamping();
    }
    return r;
}

// What one Bullet world holds and does at a step, summed over the steps, so the game's world and the
// replay's can be set side by side: the objects whose bounds the step refreshes (the awake ones), the
// pairs in the broadphase and the contact manifolds, all taken just before the step.
struct WorldCounters {
    std::uint64_t steps = 0, objects = 0, awake = 0, awakeStatic = 0, rigid = 0, kinematic = 0;
    std::uint64_t pairs = 0, manifolds = 0, touching = 0, contacts = 0, staticPairs = 0;

    void Take(const btDiscreteDynamicsWorld& world) {
        ++steps;
        const btCollisionObjectArray& all = world.getCollisionObjectArray();
        for (int i = 0; i < all.size(); ++i) {
            const btCollisionObject* object = all[i];
            ++objects;
            awake += object->isActive();
            awakeStatic += object->isActive() && object->isStaticObject();
            rigid += btRigidBody::upcast(object) != nullptr;
            kinematic += object->isKinematicObject();
        }
        auto& cache = *const_cast<btDiscreteDynamicsWorld&>(world).getPairCache();
        pairs += static_cast<std::uint64_t>(cache.getNumOverlappingPairs());
        const btBroadphasePairArray& held = cache.getOverlappingPairArray();
        for (int i = 0; i < held.size(); ++i) {
            const auto* a = static_cast<const btCollisionObject*>(held[i].m_pProxy0->m_clientObject);
            const auto* b = static_cast<const btCollisionObject*>(held[i].m_pProxy1->m_clientObject);
            staticPairs += a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject();
        }
        const btDispatcher& dispatcher = *world.getDispatcher();
        manifolds += static_cast<std::uint64_t>(dispatcher.getNumManifolds());
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const int points =
                const_cast<btDispatcher&>(dispatcher).getManifoldByIndexInternal(i)->getNumContacts();
            touching += points > 0;
            contacts += static_cast<std::uint64_t>(points);
        }
    }
    void Print(const char* name) const {
        const double n = steps ? static_cast<double>(steps) : 1.0;
        std::printf(
            "  %-12s per step: %.1f objects, %.1f awake (bounds refreshed; %.1f of them static), %.1f rigid, "
            "%.1f kinematic, %.1f pairs (%.1f of two static or kinematic), %.1f manifolds, %.1f touching, "
            "%.1f contact points\n",
            name, objects / n, awake / n, awakeStatic / n, rigid / n, kinematic / n, pairs / n,
            staticPairs / n, manifolds / n, touching / n, contacts / n);
    }
};

WorldCounters gameCounters, replayCounters, leanCounters;
bool takeCounters = false;

// Records every object of the seam's world before each step; an object is known by its address while
// it stays in the world.
class Recorder {
public:
    void operator()(const btDiscreteDynamicsWorld& world, float dt) {
        if (takeCounters) gameCounters.Take(world);
        std::unordered_map<const btCollisionObject*, std::uint32_t> present;
        std::vector<Sample> step;
        const btCollisionObjectArray& objects = world.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            const btCollisionObject* object = objects[i];
            auto known = live_.find(object);
            std::uint32_t recipe;
            if (known != live_.end()) {
                recipe = known->second;
            } else {
                recipe = static_cast<std::uint32_t>(recording.recipes.size());
                recording.recipes.push_back(RecipeOf(*object));
            }
            present.emplace(object, recipe);
            Sample sample{recipe, object->getWorldTransform(), {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
            if (const btRigidBody* body = btRigidBody::upcast(object)) {
                sample.velocity = body->getLinearVelocity();
                sample.spin = body->getAngularVelocity();
                sample.force = body->getTotalForce();
                sample.torque = body->getTotalTorque();
            }
            step.push_back(sample);
        }
        auto& cache = *const_cast<btDiscreteDynamicsWorld&>(world).getPairCache();
        const btBroadphasePairArray& held = cache.getOverlappingPairArray();
        std::unordered_set<std::uint64_t>& pairs = recording.pairs.emplace_back();
        for (int i = 0; i < held.size(); ++i) {
            const auto* a = static_cast<const btCollisionObject*>(held[i].m_pProxy0->m_clientObject);
            const auto* b = static_cast<const btCollisionObject*>(held[i].m_pProxy1->m_clientObject);
            pairs.insert(PairKey(present.at(a), present.at(b)));
        }
        live_ = std::move(present);
        recording.steps.push_back(std::move(step));
        recording.dts.push_back(dt);
    }
    Recording recording;

private:
    std::unordered_map<const btCollisionObject*, std::uint32_t> live_;
};

// A Bullet world of a replay's own, set up as the seam sets up its own.
struct ReplayWorld {
    // Every pair held is worked out, as in the game, where a body's trigger and a floor both sleep to
    // Bullet (Bullet's own test skips a pair of two sleeping objects).
    struct Dispatcher : btCollisionDispatcher {
        using btCollisionDispatcher::btCollisionDispatcher;
        bool needsCollision(const btCollisionObject*, const btCollisionObject*) override { return true; }
    };

    ReplayWorld() {
        world->setGravity(btVector3(0, platform::PhysicsWorld::kGravity, 0));
        world->setForceUpdateAllAabbs(false);
    }

    static btDefaultCollisionConstructionInfo Pools() {
        btDefaultCollisionConstructionInfo pools;
        pools.m_defaultMaxPersistentManifoldPoolSize = 256;
        pools.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        return pools;
    }

    std::unique_ptr<btDefaultCollisionConfiguration> configuration =
        std::make_unique<btDefaultCollisionConfiguration>(Pools());
    std::unique_ptr<Dispatcher> dispatcher = std::make_unique<Dispatcher>(configuration.get());
    std::unique_ptr<btDbvtBroadphase> broadphase = std::make_unique<btDbvtBroadphase>();
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver =
        std::make_unique<btSequentialImpulseConstraintSolver>();
    std::unique_ptr<btDiscreteDynamicsWorld> world = std::make_unique<btDiscreteDynamicsWorld>(
        dispatcher.get(), broadphase.get(), solver.get(), configuration.get());
};

// The recorded simulation stepped in a Bullet world of its own, set up as the seam sets up its own.
class Replay {
public:
    explicit Replay(const Recording& recording) : recording_(recording) {
        world_->getPairCache()->setOverlapFilterCallback(&filter_);
        made_.resize(recording.recipes.size());
    }
    ~Replay() {
        for (auto& made : made_)
            if (made.object && made.inWorld) world_->removeCollisionObject(made.object.get());
    }

    void Step(std::size_t index) {
        ++generation_;
        filter_.step = index;
        for (const Sample& sample : recording_.steps[index]) {
            Made& made = made_[sample.recipe];
            if (!made.object) Make(sample);
            made.seen = generation_;
            Apply(made, sample);
        }
        for (std::uint32_t live : live_) {
            Made& made = made_[live];
            if (made.seen != generation_ && made.inWorld) {
                if (btRigidBody* body = btRigidBody::upcast(made.object.get()))
                    world_->removeRigidBody(body);
                else
                    world_->removeCollisionObject(made.object.get());
                made.inWorld = false;
            }
        }
        std::erase_if(live_, [&](std::uint32_t i) { return !made_[i].inWorld; });
        if (takeCounters) replayCounters.Take(*world_);
        world_->stepSimulation(recording_.dts[index], 0, recording_.dts[index]);
    }

private:
    // Objects meet where the game's did: a pair made during a step is one the game held after it.
    struct Filter : btOverlapFilterCallback {
        explicit Filter(const Recording& recording) : recording(recording) {}
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
            const auto* first = static_cast<const btCollisionObject*>(a->m_clientObject);
            const auto* second = static_cast<const btCollisionObject*>(b->m_clientObject);
            const std::uint64_t key = PairKey(static_cast<std::uint32_t>(first->getUserIndex()),
                                              static_cast<std::uint32_t>(second->getUserIndex()));
            const std::size_t after = std::min(step + 1, recording.pairs.size() - 1);
            return recording.pairs[after].count(key) > 0 || recording.pairs[step].count(key) > 0;
        }
        const Recording& recording;
        std::size_t step = 0;
    };
    struct Made {
        std::vector<std::unique_ptr<btBoxShape>> boxes;
        std::unique_ptr<btCompoundShape> compound;
        std::unique_ptr<btCollisionObject> object;
        std::uint64_t seen = 0;
        bool inWorld = false;
    };

    void Make(const Sample& sample) {
        const Recipe& r = recording_.recipes[sample.recipe];
        Made& made = made_[sample.recipe];
        btCollisionShape* shape = nullptr;
        for (const Box& box : r.boxes) made.boxes.push_back(std::make_unique<btBoxShape>(box.halfExtents));
        if (r.compound) {
            made.compound = std::make_unique<btCompoundShape>();
            for (std::size_t i = 0; i < r.boxes.size(); ++i)
                made.compound->addChildShape(r.boxes[i].local, made.boxes[i].get());
            shape = made.compound.get();
        } else {
            if (made.boxes.empty())
                made.boxes.push_back(std::make_unique<btBoxShape>(btVector3(0.01f, 0.01f, 0.01f)));
            shape = made.boxes.front().get();
        }
        if (r.rigid) {
            const btScalar mass = r.inverseMass > 0 ? 1 / r.inverseMass : 0;
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, r.inertia);
            info.m_startWorldTransform = sample.pose;
            auto body = std::make_unique<btRigidBody>(info);
            body->setCollisionFlags(r.flags);
            body->setLinearFactor(r.linearFactor);
            body->setAngularFactor(r.angularFactor);
            body->setDamping(r.linearDamping, r.angularDamping);
            body->setFriction(r.friction);
            body->setRestitution(r.restitution);
            body->setActivationState(r.activation);
            body->setUserIndex(static_cast<int>(sample.recipe));
            world_->addRigidBody(body.get(), r.group, r.mask);
            body->setGravity(r.gravity);
            made.object = std::move(body);
        } else {
            made.object = std::make_unique<btCollisionObject>();
            made.object->setCollisionShape(shape);
            made.object->setWorldTransform(sample.pose);
            made.object->setCollisionFlags(r.flags);
            made.object->setFriction(r.friction);
            made.object->setActivationState(ISLAND_SLEEPING);
            made.object->setUserIndex(static_cast<int>(sample.recipe));
            world_->addCollisionObject(made.object.get(), r.group, r.mask);
        }
        made.inWorld = true;
        live_.push_back(sample.recipe);
    }

    // The pose, motion and push the object had at this step in the game.
    void Apply(Made& made, const Sample& sample) {
        btCollisionObject& object = *made.object;
        if (btRigidBody* body = btRigidBody::upcast(&object)) {
            body->setWorldTransform(sample.pose);
            if (!body->isKinematicObject()) {
                body->setLinearVelocity(sample.velocity);
                body->setAngularVelocity(sample.spin);
                body->applyCentralForce(sample.force);
                body->applyTorque(sample.torque);
            }
        } else if (!(object.getWorldTransform().getOrigin() == sample.pose.getOrigin()) ||
                   !(object.getWorldTransform().getBasis() == sample.pose.getBasis())) {
            object.setWorldTransform(sample.pose);
            world_->updateSingleAabb(&object);
        }
    }

    const Recording& recording_;
    Filter filter_{recording_};
    ReplayWorld bullet_;
    btDiscreteDynamicsWorld* world_ = bullet_.world.get();
    std::vector<Made> made_;
    std::vector<std::uint32_t> live_;
    std::uint64_t generation_ = 0;
};

double ReplaySeconds(const Recording& recording) {
    Replay replay(recording);
    const auto start = Clock::now();
    for (std::size_t i = 0; i < recording.steps.size(); ++i) replay.Step(i);
    return std::chrono::duration<double>(Clock::now() - start).count();
}


// ---- the lean replay: only what changed, pairs by Bullet's groups and masks

// What the game's pair rules (BulletScene::ShouldCollide) see of one object: its body (by number, -1 for
// none), whether it is a trigger, whether it takes part at all.
struct PairClass {
    int body = -1;
    bool trigger = false;
    bool valid = false;
    friend bool operator==(const PairClass&, const PairClass&) = default;
};

struct LeanAdd {
    std::uint32_t recipe;
    btTransform pose;
};
struct LeanMove {
    std::uint32_t recipe;
    btTransform pose;
};
struct LeanBody {
    std::uint32_t recipe;
    btTransform pose;
    btVector3 velocity, spin, force, torque;
};
// New broadphase group and mask for an object in the world (a body turned kinematic or back).
struct LeanFilter {
    std::uint32_t recipe;
    int group, mask;
};
// One step's changes: the ends of its ranges in the flat lists below.
struct LeanStep {
    std::uint32_t adds, removes, filters, moves, bodies;
    float dt;
};

struct LeanRecording {
    std::vector<Recipe> recipes;  // with the group and mask each object enters the world with
    std::vector<LeanAdd> adds;
    std::vector<std::uint32_t> removes;
    std::vector<LeanFilter> filters;
    std::vector<LeanMove> moves;
    std::vector<LeanBody> bodies;
    std::vector<LeanStep> steps;
};

// Bullet's groups for the game's pair rules. The rules let two objects meet when one of them belongs
// to a body, they do not belong to the same one, and one is a trigger or belongs to a body that is not
// kinematic. A body with a single object can never meet itself, so such bodies share groups (by what
// the object is: a trigger, or a solid compound of a moving or a kinematic body); a body of several
// objects has two groups of its own, its solid compound and its triggers.
class LeanGroups {
public:
    static constexpr int kMostOwnBodies = 13;

    // objectsOfBody: how many objects each body had over the whole run.
    explicit LeanGroups(const std::vector<int>& objectsOfBody) : own_(objectsOfBody.size(), -1) {
        for (std::size_t body = 0; body < objectsOfBody.size(); ++body)
            if (objectsOfBody[body] > 1) own_[body] = owned_++;
    }
    bool Fits() const { return owned_ <= kMostOwnBodies; }

    int Group(const PairClass& c, const std::vector<bool>& kinematic) const { return 1 << Bit(c, kinematic); }

    int Mask(const PairClass& c, const std::vector<bool>& kinematic) const {
        if (!c.valid) return 0;
        int mask = 0;
        // Every kind of other object, each with a body other than c's where it has one.
        auto consider = [&](int bit, bool hasBody, bool trigger, bool otherKinematic, int ownBody) {
            if (!hasBody && c.body < 0) return;
            if (ownBody >= 0 && ownBody == c.body) return;
            const bool moving = (c.body >= 0 && !kinematic[c.body]) || (hasBody && !otherKinematic);
            if (c.trigger || trigger || moving) mask |= 1 << bit;
        };
        consider(0, false, false, false, -1);  // a static box of no body
        consider(1, false, true, false, -1);   // a trigger of no body
        consider(2, true, true, false, -2);    // a trigger of a one-object body
        consider(3, true, false, false, -2);   // the compound of a moving one-object body
        consider(4, true, false, true, -2);    // the compound of a kinematic one-object body
        for (std::size_t body = 0; body < own_.size(); ++body) {
            if (own_[body] < 0) continue;
            consider(5 + 2 * own_[body], true, false, kinematic[body], static_cast<int>(body));
            consider(6 + 2 * own_[body], true, true, kinematic[body], static_cast<int>(body));
        }
        return mask;
    }

private:
    int Bit(const PairClass& c, const std::vector<bool>& kinematic) const {
        if (!c.valid) return 31;  // a group no mask holds
        if (c.body < 0) return c.trigger ? 1 : 0;
        if (own_[c.body] < 0) return c.trigger ? 2 : (kinematic[c.body] ? 4 : 3);
        return (c.trigger ? 6 : 5) + 2 * own_[c.body];
    }
    std::vector<int> own_;
    int owned_ = 0;
};

// Records, before each step, only what the game's world changed since the last one: objects that came
// (and bodies whose compound was rebuilt, which the game takes out and puts back), objects that went,
// static objects that moved, and every body's pose, motion and push. Finish() then gives every object
// its broadphase group and mask.
class LeanRecorder {
public:
    void operator()(const btDiscreteDynamicsWorld& world, float dt) {
        ++generation_;
        const btCollisionObjectArray& objects = world.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            const btCollisionObject* object = objects[i];
            auto known = live_.find(object);
            if (known != live_.end() && known->second.shape != object->getCollisionShape()) {
                recording.removes.push_back(known->second.recipe);
                live_.erase(known);
                known = live_.end();
            }
            if (known == live_.end()) {
                const auto recipe = static_cast<std::uint32_t>(recording.recipes.size());
                recording.recipes.push_back(RecipeOf(*object));
                classes_.push_back(ClassOf(object));
                latest_.push_back(classes_.back());
                recording.adds.push_back({recipe, object->getWorldTransform()});
                known = live_.emplace(object, Live{recipe, object->getCollisionShape(), object->getWorldTransform(),
                                                   generation_}).first;
            } else {
                Live& live = known->second;
                live.seen = generation_;
                // A trigger passes from one body to another (a disk picked up) in the same Bullet object.
                const PairClass now = ClassOf(object);
                if (!(now == latest_[live.recipe])) {
                    classChanges_.push_back({recording.steps.size(), live.recipe, now});
                    latest_[live.recipe] = now;
                }
                const btTransform& pose = object->getWorldTransform();
                if (!btRigidBody::upcast(object) &&
                    !(live.pose.getOrigin() == pose.getOrigin() && live.pose.getBasis() == pose.getBasis())) {
                    recording.moves.push_back({live.recipe, pose});
                    live.pose = pose;
                }
            }
            if (const btRigidBody* body = btRigidBody::upcast(object))
                recording.bodies.push_back({known->second.recipe, object->getWorldTransform(), body->getLinearVelocity(),
                                            body->getAngularVelocity(), body->getTotalForce(), body->getTotalTorque()});
        }
        for (auto it = live_.begin(); it != live_.end();) {
            if (it->second.seen != generation_) {
                recording.removes.push_back(it->second.recipe);
                it = live_.erase(it);
            } else {
                ++it;
            }
        }
        std::vector<bool> kinematic(bodyEntries_.size(), false);
        for (std::size_t body = 0; body < bodyEntries_.size(); ++body) kinematic[body] = bodyEntries_[body]->kinematic;
        kinematic_.push_back(std::move(kinematic));
        recording.steps.push_back({static_cast<std::uint32_t>(recording.adds.size()),
                                   static_cast<std::uint32_t>(recording.removes.size()), 0,
                                   static_cast<std::uint32_t>(recording.moves.size()),
                                   static_cast<std::uint32_t>(recording.bodies.size()), dt});
    }

    // Works out the groups and masks: those an object enters with, and new ones where a body turned
    // kinematic or back while its objects were in the world. False when the bodies do not fit in the groups.
    bool Finish() {
        // A body that ever had several objects needs groups of its own.
        std::vector<std::set<std::uint32_t>> objectsOf(bodyEntries_.size());
        for (std::uint32_t recipe = 0; recipe < classes_.size(); ++recipe)
            if (classes_[recipe].body >= 0) objectsOf[classes_[recipe].body].insert(recipe);
        for (const ClassChange& change : classChanges_)
            if (change.now.body >= 0) objectsOf[change.now.body].insert(change.recipe);
        std::vector<int> objectsOfBody;
        for (const auto& objects : objectsOf) objectsOfBody.push_back(static_cast<int>(objects.size()));
        const LeanGroups groups(objectsOfBody);
        if (!groups.Fits()) return false;

        std::vector<PairClass> classes = classes_;
        std::vector<std::pair<int, int>> current(recording.recipes.size(), {0, 0});
        std::vector<std::uint32_t> live;
        std::uint32_t addsDone = 0, removesDone = 0;
        std::size_t changesDone = 0;
        for (std::size_t index = 0; index < recording.steps.size(); ++index) {
            LeanStep& step = recording.steps[index];
            std::vector<bool> kinematic = kinematic_[index];
            kinematic.resize(bodyEntries_.size(), false);
            for (; changesDone < classChanges_.size() && classChanges_[changesDone].step == index; ++changesDone)
                classes[classChanges_[changesDone].recipe] = classChanges_[changesDone].now;
            for (; removesDone < step.removes; ++removesDone) std::erase(live, recording.removes[removesDone]);
            for (; addsDone < step.adds; ++addsDone) {
                const std::uint32_t made = recording.adds[addsDone].recipe;
                recording.recipes[made].group = groups.Group(classes[made], kinematic);
                recording.recipes[made].mask = groups.Mask(classes[made], kinematic);
                current[made] = {recording.recipes[made].group, recording.recipes[made].mask};
                live.push_back(made);
            }
            for (std::uint32_t made : live) {
                const std::pair<int, int> now{groups.Group(classes[made], kinematic), groups.Mask(classes[made], kinematic)};
                if (now == current[made]) continue;
                current[made] = now;
                recording.filters.push_back({made, now.first, now.second});
            }
            step.filters = static_cast<std::uint32_t>(recording.filters.size());
        }
        return true;
    }
    LeanRecording recording;

private:
    struct Live {
        std::uint32_t recipe;
        const btCollisionShape* shape;
        btTransform pose;
        std::uint64_t seen;
    };
    PairClass ClassOf(const btCollisionObject* object) {
        const platform::physics_detail::rules::Side side = platform::physics_detail::rules::SideOf(object);
        PairClass c{-1, side.trigger, side.valid};
        if (side.body) {
            auto [it, added] = bodies_.emplace(side.body, static_cast<int>(bodies_.size()));
            if (added) bodyEntries_.push_back(side.body);
            c.body = it->second;
        }
        return c;
    }
    std::unordered_map<const btCollisionObject*, Live> live_;
    struct ClassChange {
        std::size_t step;
        std::uint32_t recipe;
        PairClass now;
    };
    std::vector<PairClass> classes_;  // by recipe, as first seen
    std::vector<PairClass> latest_;   // by recipe, as last seen
    std::vector<ClassChange> classChanges_;
    std::map<const platform::physics_detail::BodyEntry*, int> bodies_;
    std::vector<const platform::physics_detail::BodyEntry*> bodyEntries_;
    std::vector<std::vector<bool>> kinematic_;  // by step, by body
    std::uint64_t generation_ = 0;
};

// The lean recording stepped in a Bullet world of its own, set up as the seam sets up its own: each step
// makes the new objects, takes out the ones that went, puts the moved static ones in place with their
// bounds, and gives the bodies their pose, motion and push; Bullet's own group and mask test picks the
// pairs.
class LeanReplay {
public:
    explicit LeanReplay(const LeanRecording& recording) : recording_(recording) {
        made_.resize(recording.recipes.size());
    }
    ~LeanReplay() {
        for (Made& made : made_)
            if (made.object && made.inWorld) Remove(made);
    }

    void Step(std::size_t index) {
        const LeanStep& step = recording_.steps[index];
        const LeanStep none{0, 0, 0, 0, 0, 0};
        const LeanStep& before = index > 0 ? recording_.steps[index - 1] : none;
        for (std::uint32_t i = before.removes; i < step.removes; ++i) Remove(made_[recording_.removes[i]]);
        for (std::uint32_t i = before.adds; i < step.adds; ++i) Make(recording_.adds[i]);
        for (std::uint32_t i = before.filters; i < step.filters; ++i) {
            const LeanFilter& filter = recording_.filters[i];
            Made& made = made_[filter.recipe];
            Remove(made);
            Insert(made, filter.group, filter.mask);
        }
        for (std::uint32_t i = before.moves; i < step.moves; ++i) {
            btCollisionObject& object = *made_[recording_.moves[i].recipe].object;
            object.setWorldTransform(recording_.moves[i].pose);
            world_->updateSingleAabb(&object);
        }
        for (std::uint32_t i = before.bodies; i < step.bodies; ++i) {
            const LeanBody& sample = recording_.bodies[i];
            auto* body = static_cast<btRigidBody*>(made_[sample.recipe].object.get());
            body->setWorldTransform(sample.pose);
            if (!body->isKinematicObject()) {
                body->setLinearVelocity(sample.velocity);
                body->setAngularVelocity(sample.spin);
                body->applyCentralForce(sample.force);
                body->applyTorque(sample.torque);
            }
        }
        if (takeCounters) leanCounters.Take(*world_);
        world_->stepSimulation(step.dt, 0, step.dt);
    }

private:
    struct Made {
        std::vector<std::unique_ptr<btBoxShape>> boxes;
        std::unique_ptr<btCompoundShape> compound;
        std::unique_ptr<btCollisionObject> object;
        bool rigid = false;
        bool inWorld = false;
    };

    void Insert(Made& made, int group, int mask) {
        if (made.rigid)
            world_->addRigidBody(static_cast<btRigidBody*>(made.object.get()), group, mask);
        else
            world_->addCollisionObject(made.object.get(), group, mask);
        made.inWorld = true;
    }
    void Remove(Made& made) {
        if (!made.inWorld) return;
        if (made.rigid)
            world_->removeRigidBody(static_cast<btRigidBody*>(made.object.get()));
        else
            world_->removeCollisionObject(made.object.get());
        made.inWorld = false;
    }

    void Make(const LeanAdd& add) {
        const Recipe& r = recording_.recipes[add.recipe];
        Made& made = made_[add.recipe];
        btCollisionShape* shape = nullptr;
        for (const Box& box : r.boxes) made.boxes.push_back(std::make_unique<btBoxShape>(box.halfExtents));
        if (r.compound) {
            made.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(r.boxes.size()));
            for (std::size_t i = 0; i < r.boxes.size(); ++i)
                made.compound->addChildShape(r.boxes[i].local, made.boxes[i].get());
            shape = made.compound.get();
        } else {
            if (made.boxes.empty())
                made.boxes.push_back(std::make_unique<btBoxShape>(btVector3(0.01f, 0.01f, 0.01f)));
            shape = made.boxes.front().get();
        }
        made.rigid = r.rigid;
        if (r.rigid) {
            const btScalar mass = r.inverseMass > 0 ? 1 / r.inverseMass : 0;
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, r.inertia);
            info.m_startWorldTransform = add.pose;
            auto body = std::make_unique<btRigidBody>(info);
            body->setCollisionFlags(r.flags);
            body->setLinearFactor(r.linearFactor);
            body->setAngularFactor(r.angularFactor);
            body->setDamping(r.linearDamping, r.angularDamping);
            body->setFriction(r.friction);
            body->setRestitution(r.restitution);
            body->setActivationState(r.activation);
            made.object = std::move(body);
            Insert(made, r.group, r.mask);
            static_cast<btRigidBody*>(made.object.get())->setGravity(r.gravity);
        } else {
            made.object = std::make_unique<btCollisionObject>();
            made.object->setCollisionShape(shape);
            made.object->setWorldTransform(add.pose);
            made.object->setCollisionFlags(r.flags);
            made.object->setFriction(r.friction);
            made.object->setActivationState(ISLAND_SLEEPING);
            Insert(made, r.group, r.mask);
        }
    }

    const LeanRecording& recording_;
    ReplayWorld bullet_;
    btDiscreteDynamicsWorld* world_ = bullet_.world.get();
    std::vector<Made> made_;
};

double LeanReplaySeconds(const LeanRecording& recording) {
    LeanReplay replay(recording);
    const auto start = Clock::now();
    for (std::size_t i = 0; i < recording.steps.size(); ++i) replay.Step(i);
    return std::chrono::duration<double>(Clock::now() - start).count();
}
}  // namespace

int main(int argc, char** argv) {
    int frames = 1200;
    int repeat = 5;
    int traceAllocations = 0;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--counters") == 0) takeCounters = true;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--trace-allocations") == 0) traceAllocations = std::max(0, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--repeat") == 0) repeat = std::max(1, std::atoi(argv[i + 1]));
    }
    const std::string script =
        ReadFile(std::string(DISKRIDER_TEST_DATA_DIR) + "/scripts/stage_3_full_stack.txt");

    // The game first, in a fresh process, so the peak memory and the allocations are the headless
    // game's own, with nothing kept from an earlier game.
    if (traceAllocations > 0) AllocationSampler::Instance().Install();
    const GameFigures first = PlayGame(frames, script, {}, traceAllocations > 0);
    allocationHook = nullptr;
    const double peak = PeakMegabytes();
    Recorder recorder;
    LeanRecorder leanRecorder;
    PlayGame(frames, script, [&](const btDiscreteDynamicsWorld& world, float dt) {
        recorder(world, dt);
        leanRecorder(world, dt);
    });
    const Recording& recording = recorder.recording;
    const LeanRecording& lean = leanRecorder.recording;
    if (!leanRecorder.Finish()) {
        std::fprintf(stderr, "frame budget: more bodies of several objects than the lean replay's groups hold\n");
        return 1;
    }
    double bullet = ReplaySeconds(recording);
    double leanBullet = LeanReplaySeconds(lean);
    const bool counted = takeCounters;
    takeCounters = false;  // one replay's worth, as one game's

    // The sides take turns, so a busy moment of the machine weighs on all alike.
    GameFigures best = first;
    for (int r = 1; r < repeat; ++r) {
        GameFigures again = PlayGame(frames, script, {});
        if (again.seconds < best.seconds) best = again;
        leanBullet = std::min(leanBullet, LeanReplaySeconds(lean));
        bullet = std::min(bullet, ReplaySeconds(recording));
    }

    std::size_t samples = 0;
    for (const auto& step : recording.steps) samples += step.size();
    const double gameFrame = best.seconds / (frames - kStartFrames) * 1e6;
    const double bulletFrame = bullet / frames * 1e6;
    std::printf(
        "frame budget, richest stage, %d frames (%zu physics steps, %.0f Bullet objects a step on "
        "average, %zu made in all), best of %d:\n",
        frames, recording.steps.size(),
        static_cast<double>(samples) / static_cast<double>(recording.steps.size()), recording.recipes.size(),
        repeat);
    const double leanFrame = leanBullet / frames * 1e6;
    std::printf("  whole game   %8.1f us a frame (run %s)\n", gameFrame, best.won ? "won" : "not won");
    std::printf("  Bullet alone %8.1f us a frame, lean replay (%zu objects made, %zu moves and %zu body samples "
                "in all, %zu filter changes)\n",
                leanFrame, lean.recipes.size(), lean.moves.size(), lean.bodies.size(), lean.filters.size());
    std::printf("  ratio        %8.2f against the lean replay (target at most 1.20)\n", gameFrame / leanFrame);
    std::printf("  old replay   %8.1f us a frame, every recorded object at every step; ratio %.2f\n", bulletFrame,
                gameFrame / bulletFrame);
    std::printf(
        "  allocations  %zu in %d frames that made and destroyed no object (%d of them allocated), first game\n",
        first.quietAllocations, first.quietFrames, first.quietFramesAllocating);
    std::printf("  peak memory  %.1f MB headless (target at most 20 MB)\n", peak);
    if (counted) {
        gameCounters.Print("game");
        replayCounters.Print("old replay");
        leanCounters.Print("lean replay");
    }
    if (traceAllocations > 0) AllocationSampler::Instance().Print(traceAllocations);
    std::filesystem::remove_all(DataFolder());
    return 0;
}
