// Feeds arbitrary text to the localization loader, then asks for every key it might hold.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Localize.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::SetEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Localize& localize = Localize::Instance();
    const bool loaded = localize.LoadDictionaryFromText(text);
    const auto languages = localize.LoadedLanguages();
    // A valid heading names at least one language unless all its other cells are "Key".
    if (loaded && languages.empty() && text.find("\tKey") == std::string_view::npos) __builtin_trap();

    // Ask for the first cell of the first lines, in the first languages the table names; the bounds
    // keep each input's cost linear in its size.
    constexpr std::size_t kMaxKeys = 64;
    constexpr std::size_t kMaxLanguages = 8;
    std::size_t at = 0;
    for (std::size_t asked = 0; at < text.size() && asked < kMaxKeys; ++asked) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        const std::string key(line.substr(0, line.find('\t')));
        for (std::size_t i = 0; i < languages.size() && i < kMaxLanguages; ++i) {
            localize.SetLanguage(languages[i]);
            const std::string shown = localize.Get(key);
            if (!key.empty() && !localize.HasKey(key) && shown != key) __builtin_trap();
        }
        if (localize.GetTexts(key).size() != languages.size()) __builtin_trap();
        at = end + 1;
    }
    return 0;
}
