// Feeds arbitrary text to the preference reader twice: as a stored entry (what a damaged or edited
// preference file holds) and as a deciphered value (what a stored entry may say), then loads it as
// every kind of value.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "EncryptedPrefs.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"

namespace {

constexpr std::string_view kKey = "CURRENT_MONEY";

void LoadEveryKind() {
    EncryptedPrefs::LoadInt(kKey, 7);
    EncryptedPrefs::LoadFloat(kKey, 7.0f);
    EncryptedPrefs::LoadBool(kKey, true);
    EncryptedPrefs::LoadString(kKey, "7");
    EncryptedPrefs::IsEntryReadable(kKey);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::SetEnabled(false);
    platform::DeviceOptions options;
    options.inMemory = true;
    platform::InstallHeadlessDevice(options);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto& store = platform::Device::Prefs();
    const std::string name = EncryptedPrefs::Enc::EncryptString(kKey);

    store.SetString(name, text);
    LoadEveryKind();

    const std::string entry = EncryptedPrefs::Enc::EncryptString(text);
    store.SetString(name, entry);
    LoadEveryKind();
    // Whatever deciphers must be the text that was enciphered.
    const auto back = EncryptedPrefs::Enc::DecryptString(entry);
    if (back && *back != text) __builtin_trap();

    // A plain entry under the logical key is the fallback when no enciphered one exists.
    store.DeleteKey(name);
    store.SetString(kKey, text);
    LoadEveryKind();
    store.DeleteKey(kKey);
    return 0;
}
