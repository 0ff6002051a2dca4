// Feeds arbitrary text to the economy lookups as both master-data tables: every lookup at the levels
// the game reaches and beyond, read from the fuzzed rows.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Util/Datas.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"

using Kelvra::Util::Parameter::Datas;

namespace {

std::filesystem::path root;

void Write(const std::filesystem::path& file, const char* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::SetEnabled(false);
    // The tables are rewritten for every input: a memory-backed folder keeps the disk out of the loop.
    std::error_code error;
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path base =
        std::filesystem::is_directory(shm, error) ? shm : std::filesystem::temp_directory_path();
    root = base / ("diskrider_table_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "MasterData");
    platform::Resources::SetRoot(root);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    Write(root / "MasterData" / "parameter.csv", text, size);
    Write(root / "MasterData" / "enemy_parameter.csv", text, size);
    Datas::ResetCachesForTests();
    for (int level : {-1, 0, 1, 2, 3, 500, 997, 998, 999, 1000, 2147483647}) {
        (void)Datas::GetCost(level);
        (void)Datas::GetPower(level);
        (void)Datas::GetHp(level);
        (void)Datas::GetEnemyReward(level);
        (void)Datas::GetEnemyPower(level);
        (void)Datas::GetEnemyHp(level);
        if (!std::isfinite(Datas::GetOfflineReward(level))) __builtin_trap();
        (void)Datas::IsOverCost(INT64_MAX, level);
        (void)Datas::IsOverCost(-1, level);
    }
    return 0;
}
