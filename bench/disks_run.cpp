// The disks on the richest stage: a whole run of stage 3 with its full stack (30 disks, side posts, high
// bands, blocks, four pits on rails) from the tap to the result dialog; the cost of one frame of aiming;
// the cost of one frame with eleven disks a side riding the first rails. Heap allocations are counted in
// the frames that neither collect nor break a disk, with the event log closed as in a release game.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

#include "../tests/game/run/RunWorld.h"
#include "platform/core/Log.h"
#include "platform/physics/RigidBody.h"

#include "AllocationCounter.h"

namespace {

using Kelvra::Dialogs::DialogId;

const std::string& FullStackScript() {
    static const std::string text = runtest::ScriptText("stage_3_full_stack");
    return text;
}

// Stage 3 loaded and started, its first two frames run; the event log is open until `closeLog`.
std::unique_ptr<runtest::RunWorld> StageThree() {
    auto world = std::make_unique<runtest::RunWorld>(std::vector<std::string>{"LEVEL_COUNT=3"});
    world->Frames(2);
    return world;
}

void BM_RichestStageFullStackFromTapToResult(benchmark::State& state) {
    platform::Log::SetEnabled(false);
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = StageThree();
        platform::EventLog::SetSink(nullptr);
        state.ResumeTiming();
        frames = world->PlayScript(FullStackScript(), 3000, [&] {
            return world->Dialogs().GetDialog(DialogId::ResultDialog) != nullptr;
        });
        state.PauseTiming();
        if (!AppUtil::IS_PLAYER_WON || world->Player().CurrentRightOwnDiskCount() != 15)
            state.SkipWithError("the full stack did not win");
        world.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    platform::Log::SetEnabled(true);
}
BENCHMARK(BM_RichestStageFullStackFromTapToResult)->Unit(benchmark::kMillisecond)->Iterations(10);

// One frame of the run while the finger is held and moving: the aiming sequence turns both arms.
void BM_AimingFrame(benchmark::State& state) {
    platform::Log::SetEnabled(false);
    auto world = StageThree();
    world->Tap();
    platform::EventLog::SetSink(nullptr);
    // The runner stays where it is, so every measured frame aims and none collects.
    world->Runner()->playerParentObject->GetComponent<platform::RigidBody>()->SetIsKinematic(true);
    world->input().PushDown({540, 900});
    world->Frames(2);
    float y = 900;
    std::size_t inFrames = 0;
    float highest = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        y = y >= 1080 ? 900 : y + 1;
        world->input().PushMove({540, y});  // the input queue is the front end's, not the frame's
        const std::size_t before = allocations;
        world->Frames(1);
        inFrames += allocations - before;
        ++frames;
        highest = std::max(highest, world->Runner()->ArmAngle());
    }
    state.counters["allocs_per_frame"] = static_cast<double>(inFrames) / static_cast<double>(frames);
    if (frames > 1 && highest <= 0) state.SkipWithError("the arms did not move");
    platform::Log::SetEnabled(true);
}
BENCHMARK(BM_AimingFrame)->Unit(benchmark::kMicrosecond);

// One frame with eleven disks a side while two of them ride the first rails over a pit.
void BM_FullStackRidingTheRails(benchmark::State& state) {
    platform::Log::SetEnabled(false);
    auto world = StageThree();
    world->PlayScript(FullStackScript(), 1000, [&] { return world->Logged("disk_solid"); });
    world->Frames(10);  // settled on the rails
    platform::EventLog::SetSink(nullptr);
    std::size_t before = allocations;
    std::int64_t frames = 0;
    for (auto _ : state) {
        world->Frames(1);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations - before) / static_cast<double>(frames);
    if (!AppUtil::IS_PLAYING || world->Player().CurrentLeftOwnDiskCount() != 11)
        state.SkipWithError("the stack left the rails while measured");
    platform::Log::SetEnabled(true);
}
// The ride over the pit lasts about 70 frames.
BENCHMARK(BM_FullStackRidingTheRails)->Unit(benchmark::kMicrosecond)->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
