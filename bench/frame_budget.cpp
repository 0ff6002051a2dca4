// The frame budget of the whole game: the richest stage played headless for 1200 frames (its disks
// collected and carried on the rails, with whatever blocks, rival, fans and coins the stage holds) and,
// side by side in the same run, the same bodies, shapes, turns and forces stepped in Bullet alone, with
// no engine around it. Prints both costs per frame and their ratio, the heap allocations in frames that
// create and destroy nothing, and the peak memory of the headless game.
//   bench_frame_budget [--frames N] [--repeat R] [--trace-allocations K] [--counters]
//   (defaults: 1200 frames, the best of 5 repeats; with K > 0, the allocations of the first game in those
//   frames are gathered by call stack, and the K most frequent stacks printed; --counters prints what
//   the game's Bullet world and the replay's hold and do per step, side by side)
// Targets: the whole frame at most 1.3 times Bullet alone, 0 allocations in those frames, 20 MB peak.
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

#include "AllocationCounter.h"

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

// Where the allocations of one frame came from: their call stacks, kept in fixed storage since the
// allocator itself must not allocate.
class AllocationSampler {
public:
    static constexpr int kDepth = 24;
    static constexpr int kPerFrame = 256;

    static AllocationSampler& Instance() {
        static AllocationSampler sampler;
        return sampler;
    }
    void Install() {
        void* warm[1];
        ::backtrace(warm, 1);  // loads the unwinder now rather than inside an allocation
        allocationHook = [] { Instance().Capture(); };
    }
    void BeginFrame() {
        count_ = 0;
        active_ = true;
    }
    // Keeps the frame's stacks when it was quiet; the folding allocates, so sampling pauses meanwhile.
    void EndFrame(bool keep) {
        active_ = false;
        if (!keep) return;
        for (int i = 0; i < std::min(count_, kPerFrame); ++i) {
            const Stack& stack = stacks_[i];
            ++folded_[std::vector<void*>(stack.frames + kSkipped, stack.frames + stack.depth)];
        }
    }
    void Print(int top) const {
        std::vector<std::pair<std::size_t, const std::vector<void*>*>> order;
        for (const auto& [frames, count] : folded_) order.emplace_back(count, &frames);
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::printf("allocation stacks in quiet frames (%zu distinct):\n", order.size());
        for (int i = 0; i < top && i < static_cast<int>(order.size()); ++i) {
            std::printf("  %zu allocations from:\n", order[i].first);
            const std::vector<void*>& frames = *order[i].second;
            char** names = ::backtrace_symbols(frames.data(), static_cast<int>(frames.size()));
            for (std::size_t f = 0; f < frames.size() && names; ++f) std::printf("    %s\n", Demangled(names[f]).c_str());
            std::free(names);
        }
    }

private:
    static constexpr int kSkipped = 2;  // the sampler and the allocation hook
    struct Stack {
        void* frames[kDepth];
        int depth = 0;
    };
    void Capture() {
        if (!active_) return;
        if (count_ < kPerFrame) {
            Stack& stack = stacks_[count_];
            stack.depth = std::max(kSkipped, ::backtrace(stack.frames, kDepth));
        }
        ++count_;
    }
    // "binary(mangled+0x12) [0x...]" becomes "demangled+0x12".
    static std::string Demangled(const char* line) {
        std::string text(line);
        const std::size_t open = text.find('(');
        const std::size_t plus = text.find('+', open);
        if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return text;
        const std::string mangled = text.substr(open + 1, plus - open - 1);
        int status = 0;
        char* plain = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
        std::string result = status == 0 && plain ? plain : mangled;
        std::free(plain);
        return result + text.substr(plus, text.find(')', plus) - plus);
    }

    Stack stacks_[kPerFrame];
    int count_ = 0;
    bool active_ = false;
    std::map<std::vector<void*>, std::size_t> folded_;
};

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

WorldCounters gameCounters, replayCounters;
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

// The recorded simulation stepped in a Bullet world of its own, set up as the seam sets up its own.
class Replay {
public:
    explicit Replay(const Recording& recording) : recording_(recording) {
        btDefaultCollisionConstructionInfo pools;
        pools.m_defaultMaxPersistentManifoldPoolSize = 256;
        pools.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        configuration_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
        dispatcher_ = std::make_unique<Dispatcher>(configuration_.get());
        broadphase_ = std::make_unique<btDbvtBroadphase>();
        solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
        world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                           solver_.get(), configuration_.get());
        world_->setGravity(btVector3(0, platform::PhysicsWorld::kGravity, 0));
        world_->setForceUpdateAllAabbs(false);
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
    // Every pair held is worked out, as in the game, where a body's trigger and a floor both sleep to
    // Bullet (Bullet's own test skips a pair of two sleeping objects).
    struct Dispatcher : btCollisionDispatcher {
        using btCollisionDispatcher::btCollisionDispatcher;
        bool needsCollision(const btCollisionObject*, const btCollisionObject*) override { return true; }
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
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<Dispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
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
    PlayGame(frames, script, std::ref(recorder));
    const Recording& recording = recorder.recording;
    double bullet = ReplaySeconds(recording);
    const bool counted = takeCounters;
    takeCounters = false;  // one replay's worth, as one game's

    // The two sides take turns, so a busy moment of the machine weighs on both alike.
    GameFigures best = first;
    for (int r = 1; r < repeat; ++r) {
        GameFigures again = PlayGame(frames, script, {});
        if (again.seconds < best.seconds) best = again;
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
    std::printf("  whole game   %8.1f us a frame (run %s)\n", gameFrame, best.won ? "won" : "not won");
    std::printf("  Bullet alone %8.1f us a frame\n", bulletFrame);
    std::printf("  ratio        %8.2f (target at most 1.30)\n", gameFrame / bulletFrame);
    std::printf(
        "  allocations  %zu in %d frames that made and destroyed no object (%d of them allocated), first game\n",
        first.quietAllocations, first.quietFrames, first.quietFramesAllocating);
    std::printf("  peak memory  %.1f MB headless (target at most 20 MB)\n", peak);
    if (counted) {
        gameCounters.Print("game");
        replayCounters.Print("Bullet alone");
    }
    if (traceAllocations > 0) AllocationSampler::Instance().Print(traceAllocations);
    std::filesystem::remove_all(DataFolder());
    return 0;
}
