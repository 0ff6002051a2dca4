/*
 * Compares the output paths of a run with the files the store keeps in the data folder and returns
 * the refusal for the first match. The answer is empty early when nothing can clash: no output was
 * asked for, or progress stays in memory.
 */
#include "OutputPaths.h"

#include <filesystem>
#include <utility>
#include <vector>

#include "platform/device/DataFolder.h"
#include "platform/device/Device.h"

namespace {

// The folder the run will keep its progress in; empty when it keeps it in memory.
std::filesystem::path DataFolderOf(const AppOptions& options) {
    if (!options.dataDir.empty()) return options.dataDir;
    // The same condition decides device.inMemory in GameApp. The two have to change together, or
    // this check would guard a folder the run does not use, or miss the one it does.
    if (options.headless || !options.screenshot.empty()) return {};
    return platform::DefaultDataDir();
}

}  // namespace

std::string OutputOnTheStore(const AppOptions& options) {
    namespace folder = platform::data_folder;
    if (options.events.empty() && options.state.empty() && options.screenshot.empty()) return {};
    const std::filesystem::path dir = DataFolderOf(options);
    if (dir.empty()) return {};
    std::vector<std::filesystem::path> guarded = {dir / folder::kStoreFileName, dir / folder::kLockFileName};
    for (const char* suffix : folder::kStoreSideSuffixes)
        guarded.push_back(dir / (std::string(folder::kStoreFileName) + suffix));
    const std::pair<const char*, const std::filesystem::path*> outputs[] = {
        {"--events", &options.events}, {"--state", &options.state}, {"--screenshot", &options.screenshot}};
    for (const auto& [option, path] : outputs) {
        if (path->empty()) continue;
        for (const auto& file : guarded)
            if (folder::SameFile(*path, file))
                return std::string(option) + " " + path->string() + " would overwrite " + file.string() +
                       ", where the game keeps the player's progress; choose another file";
    }
    return {};
}
