// The collect button's whole path with the real dialogs: the release that clicks "collect" on the result
// dialog pays the earnings, closes the dialog and asks for the main scene; the scene loads at the end
// of that frame and its components start in the next one, which opens the top dialog again.
#include <benchmark/benchmark.h>

#include <optional>

#include "../tests/game/run/RunWorld.h"
#include "AppUtil.h"
#include "Manager/MoneyManager.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Layout.h"

namespace {

using Kelvra::Dialogs::DialogId;

void BM_CollectToNextRun(benchmark::State& state) {
    platform::Log::SetEnabled(false);
    platform::Application::SetSplashFinished(true);
    runtest::RunWorld world;
    platform::EventSystem events(*world.engine);
    world.engine->AddModule(events);
    world.Frames(2);
    for (auto _ : state) {
        state.PauseTiming();
        world.Dialogs().Hide(DialogId::TopDialog);
        AppUtil::IS_PLAYER_WON = true;
        Kelvra::Manager::MoneyManager::blockDestroyMoney = 1234;
        world.Dialogs().Show(DialogId::ResultDialog);
        const std::optional<platform::Vec2> centre =
            platform::FindRectCentre(*world.engine->Find("ResultDialog(Clone)/Canvas/button_collect"));
        world.input().PushDown(*centre);
        world.Frames(5);
        state.ResumeTiming();
        world.input().PushUp(*centre);
        world.Frames(2);
    }
    if (!world.Dialogs().isCurrentDialogId(DialogId::TopDialog) || world.Player().Money() == 0)
        state.SkipWithError("the collect did not reach the next run's top dialog");
    world.engine->RemoveModule(events);
    platform::Log::SetEnabled(true);
}
BENCHMARK(BM_CollectToNextRun)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
