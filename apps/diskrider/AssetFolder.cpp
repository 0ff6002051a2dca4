/*
 * Finds the assets by reading the running executable's own path from Linux's /proc and probing the
 * install layout beside it; an unreadable link or a missing MainScene.json falls back to the
 * built-in folder.
 */
#include "AssetFolder.h"

std::filesystem::path InstalledAssetFolder(const std::filesystem::path& executable) {
    return executable.parent_path().parent_path() / "share" / "games" / "diskrider" / "assets";
}

std::filesystem::path FindAssetFolder(const std::filesystem::path& builtIn) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        std::filesystem::path installed = InstalledAssetFolder(self);
        if (std::filesystem::exists(installed / "Scenes" / "MainScene.json", error)) return installed;
    }
    return builtIn;
}
