// Feeds arbitrary text to the settings reader, as the asset folder's file and as the data folder's,
// over the built-in values.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/Log.h"
#include "platform/device/Settings.h"

namespace {

bool IsStoreKeyText(const std::string& text) {
    return text.size() == 20 && std::all_of(text.begin(), text.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c));
           });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::SetEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const platform::Settings builtIn = platform::Settings::BuiltIn();

    // The asset folder's file may change every setting, but only to well-formed values.
    platform::Settings assets = builtIn;
    assets.Merge(text, "assets/settings.json", /*mayChangeStoreKey=*/true);
    if (!IsStoreKeyText(assets.storePassword) || !IsStoreKeyText(assets.storeSalt)) __builtin_trap();
    if (assets.rewardedAdUnitId.size() != builtIn.rewardedAdUnitId.size()) __builtin_trap();
    if (assets.advertSdkKey.size() != builtIn.advertSdkKey.size()) __builtin_trap();

    // The data folder's file never changes the key of the stored progress.
    platform::Settings dataFolder = builtIn;
    dataFolder.Merge(text, "data/settings.json", /*mayChangeStoreKey=*/false);
    if (dataFolder.storePassword != builtIn.storePassword || dataFolder.storeSalt != builtIn.storeSalt)
        __builtin_trap();
    return 0;
}
