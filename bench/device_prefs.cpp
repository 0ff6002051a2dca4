// Costs of the player record on the preference store, on the disk of the working folder:
//   bench_device_prefs [--benchmark_filter=...]
// Targets: a Money assignment (two encipherings and a save) at most 100 us median; loading the whole
// record at most 2 ms; the key derivation runs once per process.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "EncryptedPrefs.h"
#include "Model/Player.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"

namespace {

// Device services with the store in a fresh folder under the working directory (not /tmp, which
// may live in memory), removed afterwards.
class OnDisk {
public:
    OnDisk() : dir_(std::filesystem::current_path() / (".bench-device-" + std::to_string(::getpid()))) {
        platform::Log::SetEnabled(false);
        platform::DeviceOptions options;
        options.dataDir = dir_;
        options.assetRoot = DISKRIDER_ASSET_DIR;
        platform::InstallHeadlessDevice(options);
        EncryptedPrefs::Enc::Reset();
    }
    ~OnDisk() {
        platform::UninstallDevice();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

private:
    std::filesystem::path dir_;
};

void MoneyAssignment(benchmark::State& state) {
    OnDisk disk;
    platform::Engine engine;
    auto& player = engine.CreateObject("PlayerData").AddComponent<Kelvra::Model::Player>();
    std::int64_t money = 0;
    for (auto _ : state) player.SetMoney(++money);
}
// Repetitions give the median among the aggregates.
BENCHMARK(MoneyAssignment)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void LoadWholeRecord(benchmark::State& state) {
    OnDisk disk;
    platform::Engine engine;
    ApplyPrefOverrides({"CURRENT_MONEY=123456789", "PLAY_COUNT=40", "LEVEL_COUNT=12", "POWER_LEVEL=30"});
    for (auto _ : state) {
        auto& object = engine.CreateObject("PlayerData");
        benchmark::DoNotOptimize(object.AddComponent<Kelvra::Model::Player>().Money());
        state.PauseTiming();
        engine.DestroyImmediate(object);
        state.ResumeTiming();
    }
}
BENCHMARK(LoadWholeRecord)->Unit(benchmark::kMicrosecond);

void KeyDerivation(benchmark::State& state) {
    platform::Log::SetEnabled(false);
    platform::DeviceOptions options;
    options.inMemory = true;
    platform::InstallHeadlessDevice(options);
    for (auto _ : state) benchmark::DoNotOptimize(EncryptedPrefs::Enc::GenerateKeyFromPassword(256, 128));
    platform::UninstallDevice();
}
BENCHMARK(KeyDerivation)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
