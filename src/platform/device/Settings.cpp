/*
 * Builds the start-up settings by laying JSON texts over compiled-in values, one field at a time.
 * Load picks the files and their order, and Merge applies each text to the values left by the
 * layer before. A table ties each string setting's JSON key to its member and its check, so one
 * loop serves them all. A rejected field is logged by name, without its value, and does not stop
 * the others.
 */
#include "platform/device/Settings.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/assets/Resources.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

// The cast matters: where char is signed, a non-ASCII byte is negative, and passing that to
// isalnum is undefined.
bool Alphanumeric(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}
bool KeyCharacter(char c) {
    return Alphanumeric(c) || c == '-' || c == '_';
}
bool HexDigit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}
bool AnyText(const std::string& value) {
    return !value.empty();
}

// The length and the function pointer are captured by value, so the check stays usable after this
// call returns. Exactly(16, HexDigit) accepts 16 hex digits and rejects 15, or 16 with a 'g' among
// them.
std::function<bool(const std::string&)> Exactly(std::size_t length, bool (*allowed)(char)) {
    return [length, allowed](const std::string& value) {
        return value.size() == length && std::all_of(value.begin(), value.end(), allowed);
    };
}

struct Field {
    const char* name;
    std::string Settings::*member;
    std::function<bool(const std::string&)> valid;
    bool storeKey = false;  // derives the key of the preference store
};

// Built once, on the first call. A new string setting needs a row here to be read from a file;
// notifications is a bool, so Merge handles it apart.
const std::vector<Field>& Fields() {
    static const std::vector<Field> fields = {
        {"productName", &Settings::productName, AnyText},
        {"packageIdentifier", &Settings::packageIdentifier, AnyText},
        {"storePassword", &Settings::storePassword, Exactly(20, Alphanumeric), true},
        {"storeSalt", &Settings::storeSalt, Exactly(20, Alphanumeric), true},
        {"advertSdkKey", &Settings::advertSdkKey, Exactly(86, KeyCharacter)},
        {"rewardedAdUnitId", &Settings::rewardedAdUnitId, Exactly(16, HexDigit)},
    };
    return fields;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// These values do not pass through the checks in Fields().
Settings Settings::BuiltIn() {
    Settings s;
    s.productName = "Disk Rider";
    s.packageIdentifier = "com.kelvra.diskrider";
    s.storePassword = "f3TpSskqBXVk4ib0veqR";
    s.storeSalt = "i7k8yaEctGRpyG419KrA";
    s.advertSdkKey = "n2sJDO169rFraoTIAqtcPiz3i_CoLItKEUwgmXh0jrGMiBv4-dK63TlbSYAe7D78m9xv6jrCOe1exB4uXef1DS";
    s.rewardedAdUnitId = "14eba55d29a9d565";
    return s;
}

// True means only that the text was an object, even if every field in it was rejected.
bool Settings::Merge(const std::string& jsonText, const std::string& origin, bool mayChangeStoreKey) {
    // With exceptions off, broken JSON gives a discarded value, which fails the object test below.
    Json json = Json::parse(jsonText, nullptr, false);
    if (!json.is_object()) {
        Log::Error("settings {}: not a JSON object; ignored", origin);
        return false;
    }
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (it.key() == "notifications") {
            if (it.value().is_boolean())
                notifications = it.value().get<bool>();
            else
                Log::Warn("settings {}: setting 'notifications' is not true or false; keeping the previous value",
                          origin);
            continue;
        }
        auto field = std::find_if(Fields().begin(), Fields().end(),
                                  [&](const Field& f) { return it.key() == f.name; });
        if (field == Fields().end()) {
            Log::Warn("settings {}: unknown setting '{}' ignored", origin, it.key());
            continue;
        }
        // The type is tested first because get<std::string>() throws on a number or null.
        if (!it.value().is_string() || !field->valid(it.value().get<std::string>())) {
            Log::Warn("settings {}: setting '{}' is malformed; keeping the previous value", origin,
                      field->name);
            continue;
        }
        const std::string& value = it.value().get<std::string>();
        // Repeating the current value is allowed; only a different one is refused.
        if (field->storeKey && !mayChangeStoreKey && value != this->*(field->member)) {
            // Entries written under one key cannot be read under another: the progress would vanish.
            Log::Error("settings {}: setting '{}' would change the key of the stored progress and hide it; "
                       "refused",
                       origin, field->name);
            continue;
        }
        this->*(field->member) = value;
    }
    return true;
}

Settings Settings::Load(const std::filesystem::path& assetRoot, const std::filesystem::path& dataDir) {
    Settings settings = BuiltIn();
    const std::pair<const std::filesystem::path&, bool> layers[] = {{assetRoot, true}, {dataDir, false}};
    for (const auto& [folder, mayChangeStoreKey] : layers) {
        // An empty folder would otherwise turn into a settings.json in the working directory.
        if (folder.empty()) continue;
        // The asset folder's copy stays inside it like every other asset; a link out of it is refused.
        std::optional<std::filesystem::path> file = folder / "settings.json";
        if (mayChangeStoreKey) file = Resources::ResolveIn(folder, "settings", {".json"});
        if (!file) continue;
        if (auto text = ReadFile(*file)) settings.Merge(*text, file->string(), mayChangeStoreKey);
    }
    return settings;
}

}  // namespace platform
