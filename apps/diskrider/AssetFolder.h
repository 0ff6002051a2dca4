#pragma once

#include <filesystem>

// Where the game's assets are when --assets does not say: beside an installed executable
// (<prefix>/games/diskrider reads <prefix>/share/games/diskrider/assets), else the given folder
// (the source tree's, for a build that was not installed).
std::filesystem::path FindAssetFolder(const std::filesystem::path& builtIn);

// The folder of an executable's installed assets, relative to the executable itself.
std::filesystem::path InstalledAssetFolder(const std::filesystem::path& executable);
