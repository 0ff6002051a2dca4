#pragma once

#include <filesystem>
#include <string>

namespace platform {

// Start-up settings. The file in the assets holds the defaults; a settings.json in the data folder
// overrides any of them. The values are secrets of the build: nothing here is ever logged.
struct Settings {
    std::string productName;
    std::string packageIdentifier;
    std::string storePassword;     // 20 ASCII letters and digits
    std::string storeSalt;         // 20 ASCII letters and digits
    std::string advertSdkKey;      // 86 letters, digits, '-' and '_'
    std::string rewardedAdUnitId;  // 16 hexadecimal digits
    bool notifications = true;     // local notifications are scheduled when the game goes to the background

    // The built-in values, used where no file provides a valid one.
    static Settings BuiltIn();
    // Built-in values, then assetRoot/settings.json, then dataDir/settings.json (either may be absent).
    // A field with a malformed value is reported by name and keeps the value of the layer below. The
    // data folder's file may not change the store password or salt (refused and reported by name).
    static Settings Load(const std::filesystem::path& assetRoot, const std::filesystem::path& dataDir);
    // Applies one JSON settings text over these values; false when the text is not a JSON object.
    bool Merge(const std::string& jsonText, const std::string& origin, bool mayChangeStoreKey = true);
};

}  // namespace platform
