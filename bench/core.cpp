// Frame cost of the engine core: an empty frame, 1000 objects with a per-frame hook, and
// instantiating a 100-object template. Heap allocations per frame are counted as well.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>

#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {
// Runs on for the whole process and is never reset, so a benchmark reads it before its loop and
// reports the difference. Relaxed order is enough because only the total matters.
std::atomic<long long> allocations{0};
}

// Counting replacement of the global allocator; GCC cannot see that new and delete pair up here.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like exhausted memory here, so an empty request
    // asks for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct Spinner : platform::Component {
    float angle = 0;
    void OnFrame() override { angle += 1.0f; }
    template <class B>
    static void Reflect(B& type) {
        // The key must match the "angle" that the row template below writes for each cube.
        type.Field("angle", &Spinner::angle);
    }
};

void EmptyFrame(benchmark::State& state) {
    platform::Engine engine;
    // One frame runs before the baseline is read, which keeps first-frame allocations out of the
    // average.
    engine.Frame(1.0f / 60);
    const long long before = allocations.load();
    for (auto _ : state) engine.Frame(1.0f / 60);
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(EmptyFrame);

void ThousandObjectsWithAFrameHook(benchmark::State& state) {
    platform::Engine engine;
    for (int i = 0; i < 1000; ++i) engine.CreateObject("spinner").AddComponent<Spinner>();
    // The first frame after creating the 1000 objects stays outside both the timing and the count.
    engine.Frame(1.0f / 60);
    const long long before = allocations.load();
    for (auto _ : state) engine.Frame(1.0f / 60);
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(ThousandObjectsWithAFrameHook);

void InstantiateHundredObjectTemplate(benchmark::State& state) {
    platform::Log::SetEnabled(false);
    const auto root = std::filesystem::temp_directory_path() / "diskrider-bench-assets";
    std::filesystem::create_directories(root / "Prefabs");
    {
        std::ofstream out(root / "Prefabs" / "Row.json");
        out << R"({"name": "Row", "children": [)";
        // 99 cubes plus the root make the 100 objects; cube 0 gets no leading comma, and cube i
        // sits at x = i.
        for (int i = 0; i < 99; ++i)
            out << (i ? "," : "") << R"({"name": "Cube)" << i << R"(", "transform": {"position": [)" << i
                << R"(, 0, 0]}, "components": [{"type": "Spinner", "angle": 1}]})";
        out << "]}";
    }
    platform::ComponentRegistry::Instance().Add<Spinner>("Spinner");
    platform::Resources::SetRoot(root);
    platform::Engine engine;
    // Loaded once outside the loop, so an iteration times instantiation without reading the file.
    auto source = platform::Resources::LoadTemplate("Prefabs/Row");
    for (auto _ : state) {
        platform::GameObject* row = platform::Instantiate(*source);
        // Destruction is untimed, yet done every iteration so that rows don't pile up in the
        // engine.
        state.PauseTiming();
        engine.DestroyImmediate(*row);
        state.ResumeTiming();
    }
    std::filesystem::remove_all(root);
}
BENCHMARK(InstantiateHundredObjectTemplate);

}  // namespace

BENCHMARK_MAIN();
