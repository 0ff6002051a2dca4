// Cost of one tween pass: every block of a course bouncing at once is the heaviest the game asks for.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSystem.h"

namespace {

// Times only the stepping; starting the tweens is paused out. The argument is the number of
// objects moving at once.
void BM_AdvanceLocalMoves(benchmark::State& state) {
    platform::Engine engine;
    platform::TweenSystem tweens;
    engine.AddModule(tweens);
    const int count = static_cast<int>(state.range(0));
    std::vector<platform::GameObject*> stacks;
    for (int i = 0; i < count; ++i) stacks.push_back(&engine.CreateObject("stack"));
    for (auto _ : state) {
        state.PauseTiming();
        for (auto* stack : stacks)
            platform::DoLocalMoveY(*stack, -1.0f, 0.45f).SetRelative().SetEase(platform::Ease::OutBounce);
        state.ResumeTiming();
        // 30 steps make 0.5 s, longer than the 0.45 s move, so each tween reaches its end before
        // the next iteration starts another.
        for (int frame = 0; frame < 30; ++frame) tweens.TweensStep(1.0f / 60.0f);
    }
    // One item is one tween in one step: 100 objects give 3000 per iteration.
    state.SetItemsProcessed(state.iterations() * count * 30);
}
BENCHMARK(BM_AdvanceLocalMoves)->Arg(10)->Arg(100)->Arg(1000);

// The whole short life is timed: start, kill, and the pass that follows the kill.
void BM_StartAndKill(benchmark::State& state) {
    platform::Engine engine;
    platform::TweenSystem tweens;
    engine.AddModule(tweens);
    platform::GameObject& stack = engine.CreateObject("stack");
    for (auto _ : state) {
        platform::TweenHandle tween = platform::DoLocalMoveY(stack, -1.0f, 0.45f);
        tween.Kill();
        tweens.TweensStep(1.0f / 60.0f);
    }
}
BENCHMARK(BM_StartAndKill);

}  // namespace

BENCHMARK_MAIN();
