#include "Game/StoreNotice.h"

#include "Localize.h"
#include "platform/device/Device.h"

namespace StoreNotice {
namespace {

// Ten seconds of play at 60 frames a second: long enough to be read, short enough not to stay.
constexpr std::uint64_t kShownFrames = 600;

struct Notice {
    bool failing = false;
    std::string text;
    std::uint64_t until = 0;
};

Notice& Current() {
    static Notice notice;
    return notice;
}

// The table key of the line for a failure's reason.
const char* KeyOf(const std::string& reason) {
    if (reason == "disk_full") return "store-disk-full";
    if (reason == "read_only") return "store-read-only";
    if (reason == "busy") return "store-busy";
    return "store-io-error";
}

}  // namespace

void Update(std::uint64_t frame) {
    if (!platform::Device::IsInstalled()) return;
    const platform::PreferenceStore& store = platform::Device::Prefs();
    Notice& notice = Current();
    // A store that could not use its file at all fails from the start; one kept in memory by choice
    // (a test, a headless run) never does.
    const bool refused = store.KeepsChangesInMemory() && !store.LastError().empty();
    const bool failing = store.Failing().has_value() || refused;
    if (failing != notice.failing) {
        notice.failing = failing;
        const char* key = failing ? KeyOf(store.Failing() ? store.Failing()->reason : "read_only") : "store-saved-again";
        notice.text = Localize::Instance().Get(key);
        notice.until = frame + kShownFrames;
    }
    if (!notice.text.empty() && frame > notice.until) notice.text.clear();
}

const std::string& Text() {
    return Current().text;
}

void Reset() {
    Current() = Notice{};
}

platform::Json State() {
    if (!platform::Device::IsInstalled()) return nullptr;
    const platform::PreferenceStore& store = platform::Device::Prefs();
    platform::Json state = platform::Json::object();
    state["readOnly"] = store.KeepsChangesInMemory();
    state["pending"] = store.PendingCount();
    state["lastError"] = store.LastError().empty() ? platform::Json(nullptr) : platform::Json(store.LastError());
    state["notice"] = Text().empty() ? platform::Json(nullptr) : platform::Json(Text());
    return state;
}

}  // namespace StoreNotice
