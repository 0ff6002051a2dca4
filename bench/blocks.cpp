// Blocks under fire: a course of 30 stacked blocks in the two disk lanes, passed by a full stack of
// 11 disks per arm, and the frames in which no disk hits anything. Heap allocations are counted in the
// frames without a hit (bounces may still be running in them).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "EncryptedPrefs.h"
#include "Game/GameComponents.h"
#include "Manager/BlockManager.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/tween/TweenSystem.h"

namespace {
std::atomic<long long> allocations{0};
}

// Counting replacement of the global allocator; GCC cannot see that new and delete pair up here.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr int kBlocks = 30;
constexpr int kDisksPerArm = 11;
constexpr float kRunSpeed = 16.0f;  // the runner's top speed, units per second

// 30 blocks of 1 to 10 cubes, alternating lanes, 4 units apart, and a rig of 22 disks that moves
// forward at running speed with the disks stacked outward along both arms.
class BlockCourse {
public:
    BlockCourse() {
        platform::DeviceOptions options;
        options.inMemory = true;
        options.assetRoot = DISKRIDER_ASSET_DIR;
        platform::InstallHeadlessDevice(options);
        EncryptedPrefs::Enc::Reset();
        platform::Resources::SetRoot(DISKRIDER_ASSET_DIR);
        RegisterGameComponents(platform::ComponentRegistry::Instance());
        engine_ = std::make_unique<platform::Engine>();
        physics_ = std::make_unique<platform::PhysicsWorld>();
        tweens_ = std::make_unique<platform::TweenSystem>();
        engine_->AddModule(*physics_);
        engine_->AddModule(*tweens_);
        for (int i = 0; i < kBlocks; ++i) {
            const int cubes = 1 + i % 10;
            platform::GameObject* block =
                platform::Instantiate("Prefabs/Blocks/Block_" + std::to_string(cubes));
            block->transform().SetPosition({i % 2 ? 2.6f : -2.6f, 0, 10.0f + 4.0f * static_cast<float>(i)});
            blocks_.push_back(block->GetComponent<Kelvra::Manager::BlockManager>());
        }
        rig_ = &engine_->CreateObject("Rig");
        for (int side : {-1, 1})
            for (int k = 0; k < kDisksPerArm; ++k) {
                platform::GameObject& disk = engine_->CreateObject("Disk", rig_);
                disk.SetTag("Disk");
                disk.transform().SetLocalPosition(
                    {static_cast<float>(side) * (1.6f + 0.28f * static_cast<float>(k)), 1, 0});
                disk.transform().SetLocalScale({0.2f, 0.8f, 0.8f});
                disk.AddComponent<platform::RigidBody>().SetIsKinematic(true);
                disk.AddComponent<platform::BoxCollider>().SetIsTrigger(true);
            }
        engine_->Frame(1.0f / 60);
    }
    ~BlockCourse() {
        engine_.reset();
        tweens_.reset();
        physics_.reset();
        platform::UninstallDevice();
        EncryptedPrefs::Enc::Reset();
    }

    // One frame with the rig moved on by that much; true when some block lost a hit point in it.
    bool Step(float advance = kRunSpeed / 60.0f) {
        const long long hpBefore = TotalHp();
        rig_->transform().SetPosition(rig_->transform().Position() + platform::Vec3(0, 0, advance));
        engine_->Frame(1.0f / 60);
        return TotalHp() != hpBefore;
    }
    bool Past() const { return rig_->transform().Position().z > 10.0f + 4.0f * kBlocks + 5.0f; }
    long long TotalHp() const {
        long long total = 0;
        for (const auto* block : blocks_) total += block->BlockHp();
        return total;
    }

private:
    std::unique_ptr<platform::Engine> engine_;
    std::unique_ptr<platform::PhysicsWorld> physics_;
    std::unique_ptr<platform::TweenSystem> tweens_;
    std::vector<Kelvra::Manager::BlockManager*> blocks_;
    platform::GameObject* rig_ = nullptr;
};

// The whole pass of the rig through the 30 blocks, from the first block to past the last.
void BM_ThirtyBlocksUnderAFullStack(benchmark::State& state) {
    platform::Log::SetEnabled(false);
    long long quietAllocations = 0, quietFrames = 0, hitFrames = 0, hitPoints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto course = std::make_unique<BlockCourse>();
        const long long startHp = course->TotalHp();
        state.ResumeTiming();
        while (!course->Past()) {
            const long long before = allocations.load();
            const bool hit = course->Step();
            if (hit) {
                ++hitFrames;
            } else {
                quietAllocations += allocations.load() - before;
                ++quietFrames;
            }
        }
        state.PauseTiming();
        hitPoints += startHp - course->TotalHp();
        course.reset();
        state.ResumeTiming();
    }
    const auto perRun = [&](long long value) {
        return static_cast<double>(value) / static_cast<double>(state.iterations());
    };
    state.counters["hit_points_taken"] = perRun(hitPoints);
    state.counters["frames_with_hits"] = perRun(hitFrames);
    state.counters["quiet_frames"] = perRun(quietFrames);
    state.counters["allocs/quiet_frame"] =
        quietFrames ? static_cast<double>(quietAllocations) / static_cast<double>(quietFrames) : 0.0;
    platform::Log::SetEnabled(true);
}
BENCHMARK(BM_ThirtyBlocksUnderAFullStack)->Unit(benchmark::kMillisecond)->Iterations(5);

// A frame of the course while the rig stands still between blocks: 30 blocks, 22 disks, no contact.
void BM_FrameWithoutAHit(benchmark::State& state) {
    platform::Log::SetEnabled(false);
    BlockCourse course;
    for (int i = 0; i < 10; ++i) course.Step(0);
    const long long before = allocations.load();
    for (auto _ : state) course.Step(0);
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations.load() - before) /
                                                        static_cast<double>(state.iterations()));
    platform::Log::SetEnabled(true);
}
BENCHMARK(BM_FrameWithoutAHit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
