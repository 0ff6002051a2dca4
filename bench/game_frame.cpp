// The frame of the whole game as the executable assembles it (GameApp: the engine, its modules, every
// game component, the device services and the main scene), with the preference store on disk:
//   bench_game_frame [--benchmark_filter=...]
// Targets: no heap allocation in a frame that creates and destroys nothing (the top dialog waiting for
// a tap, and the runner running); the reload of the main scene under 3 ms at the 99th percentile.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

#include "AppUtil.h"
#include "diskrider/GameApp.h"
#include "platform/core/Log.h"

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
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;

// The game headless with its data folder under the working directory (not /tmp, which may live in
// memory), removed afterwards.
class Game {
public:
    Game() : dir_(std::filesystem::current_path() / (".bench-game-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir_);
        AppOptions options;
        options.headless = true;
        options.assets = DISKRIDER_ASSET_DIR;
        options.dataDir = dir_;
        app_ = std::make_unique<GameApp>(options);
        platform::Log::SetEnabled(false);
        started_ = app_->Start();
    }
    ~Game() {
        app_.reset();
        platform::Log::SetEnabled(true);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    bool Started() const { return started_; }
    GameApp& app() { return *app_; }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) app_->Frame(kFrameTime);
    }

private:
    std::filesystem::path dir_;
    std::unique_ptr<GameApp> app_;
    bool started_ = false;
};

void CountAllocations(benchmark::State& state, Game& game) {
    const long long before = allocations.load();
    for (auto _ : state) game.app().Frame(kFrameTime);
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations.load() - before) /
                                                        static_cast<double>(state.iterations()));
}

void TopDialogFrame(benchmark::State& state) {
    Game game;
    if (!game.Started()) return state.SkipWithError("the main scene did not start");
    game.Frames(10);
    CountAllocations(state, game);
}
BENCHMARK(TopDialogFrame);

void RunningFrame(benchmark::State& state) {
    Game game;
    if (!game.Started()) return state.SkipWithError("the main scene did not start");
    game.Frames(10);
    platform::Input& input = game.app().engine().input();
    input.PushDown({540, 960});
    game.Frames(4);
    input.PushUp({540, 960});
    game.Frames(30);
    if (!AppUtil::IS_PLAYING) return state.SkipWithError("the run did not start");
    CountAllocations(state, game);
}
// The run lasts a few hundred frames; these all fall inside it.
BENCHMARK(RunningFrame)->Iterations(60);

// The collect button's path: the main scene loads at the end of a frame and its components start in
// the next one; each reload is timed alone, so the figures are percentiles of single reloads.
void ReloadMainScene(benchmark::State& state) {
    Game game;
    if (!game.Started()) return state.SkipWithError("the main scene did not start");
    game.Frames(2);
    std::vector<double> millis;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        game.app().engine().LoadScene("MainScene");
        game.app().Frame(kFrameTime);
        game.app().Frame(kFrameTime);
        millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(millis.begin(), millis.end());
    auto at = [&](double fraction) {
        return millis[std::min(millis.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(millis.size())))];
    };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = millis.back();
}
BENCHMARK(ReloadMainScene)->Unit(benchmark::kMillisecond)->Iterations(1000);

}  // namespace

BENCHMARK_MAIN();
