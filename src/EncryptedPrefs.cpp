/*
 * Keeps the game's preferences as enciphered texts under enciphered keys. Saves turn a value into
 * text and end in SaveString; loads take the enciphered text, else a plain entry, which they then
 * replace with an enciphered one, and parse the result, falling back to the default. One cache,
 * shared by loads and saves, holds what was last read or enciphered for each key and is checked
 * against the store's revision of that entry. The cipher is built on first use from the device
 * settings, so Enc::Reset has to run after those change, dropping cipher and cache together.
 */
#include "EncryptedPrefs.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <deque>

#include "Util/Constants.h"
#include "Util/PrefsUtility.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"

namespace {

using Kelvra::Util::Constants::KEY;

// These numbers, with the password and salt from the settings, decide the cipher. Changing the
// iteration count or the key size would leave saved entries unread, and not even found, because
// their keys are enciphered too.
constexpr int kIterations = 1000;
constexpr int kKeyBits = 256;
constexpr int kBlockBits = 128;
constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

// Every key the game stores.
constexpr std::array<std::string_view, 24> kGameKeys = {
    KEY::CURRENT_MONEY,
    KEY::PLAY_COUNT,
    KEY::LEVEL_COUNT,
    KEY::BALL_LEVEL,
    KEY::POWER_LEVEL,
    KEY::HP_LEVEL,
    KEY::SPEED_LEVEL,
    KEY::EARNING_LEVEL,
    KEY::CURRENT_OWN_DISK_COUNT,
    KEY::GOAL_CHECKPOINT,
    KEY::MAX_POSITION,
    KEY::IS_VIBRATION,
    KEY::IS_SOUND,
    KEY::IS_MUSIC,
    KEY::IS_BUTTON_TAP_TOP,
    KEY::IS_FIRST_PLAY,
    KEY::IS_SECOND_PLAY,
    KEY::IS_FIRST_LEVELUP_POWER,
    KEY::TAPPED_VIDEO_BUTTON,
    KEY::UNPAID_EARNINGS,
    KEY::DRAG_HINT_DONE,
    "PAUSE_TIME",
    "KEY_INSTALLED_AT",
    "Language",
};

platform::PreferenceStore& Store() {
    return platform::Device::Prefs();
}

std::string_view Trim(std::string_view text) {
    std::size_t first = text.find_first_not_of(kWhiteSpace);
    // Blank text gives an empty view, which the parsers refuse. For "  42 " the first kept index
    // is 2 and the last is 3, so the length is 3 - 2 + 1 = 2.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        // The leading bits of the first byte give the length of the sequence; 0 marks a byte that
        // cannot start one, such as a continuation byte.
        std::size_t length = byte < 0x80           ? 1
                             : (byte >> 5) == 0x6  ? 2
                             : (byte >> 4) == 0xE  ? 3
                             : (byte >> 3) == 0x1E ? 4
                                                   : 0;
        if (length == 0 || i + length > text.size()) return false;
        // The mask drops the length bits: for three bytes 0x7F >> 3 is 0x0F. So E2 82 AC starts as
        // 0x2, becomes 0x82 and ends as 0x20AC.
        std::uint32_t point = length == 1 ? byte : byte & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            point = (point << 6) | (next & 0x3F);
        }
        static constexpr std::array<std::uint32_t, 5> kSmallest = {0, 0, 0x80, 0x800, 0x10000};
        // Refuses characters written in more bytes than they need, surrogates and points past the
        // Unicode range. C0 80, for example, decodes to 0, which is below the two-byte minimum of
        // 0x80.
        if (point < kSmallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// A whole number with white space around it and an optional sign, as the stored texts are read.
template <class Integer>
std::optional<Integer> ParseInteger(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Asking for a digit right after the sign refuses "+-5" and "--5", which would otherwise reach
    // from_chars with a second sign.
    if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
    std::string digits;
    digits.reserve(text.size() + 1);
    // from_chars takes a leading minus but no plus. The minus goes back in before the conversion,
    // rather than negating afterwards, so that -2147483648 can be read.
    if (negative) digits.push_back('-');
    digits.append(text);
    Integer value{};
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text has to be used: "12a" stops early and is refused, and 3000000000 is refused
    // as out of range for 32 bits.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::optional<float> ParseFloat(std::string_view text) {
    text = Trim(text);
    // These names are the ones FloatText writes, so special values survive a save and a load.
    if (text == "NaN") return std::nanf("");
    if (text == "Infinity" || text == "+Infinity") return INFINITY;
    if (text == "-Infinity") return -INFINITY;
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    // from_chars would also take words such as "inf" and "nan"; requiring a digit, point or minus
    // leaves only the names handled above.
    if (text.empty() ||
        !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.' || text[0] == '-'))
        return std::nullopt;
    // The same rule behind a minus, which keeps out "-inf" and "-nan".
    if (text[0] == '-' &&
        (text.size() < 2 || !(std::isdigit(static_cast<unsigned char>(text[1])) || text[1] == '.')))
        return std::nullopt;
    float value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Letter case is ignored, but only the two words count: "1" and "yes" give no value, and the
// caller's default is used. The words passed in must be lower case, since only the text is
// lowered.
std::optional<bool> ParseBool(std::string_view text) {
    text = Trim(text);
    auto equalsIgnoringCase = [&](std::string_view word) {
        if (text.size() != word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
        return true;
    };
    if (equalsIgnoringCase("true")) return true;
    if (equalsIgnoringCase("false")) return false;
    return std::nullopt;
}

bool IsKeyCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

}  // namespace

// ---- Enc

std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>> EncryptedPrefs::Enc::GenerateKeyFromPassword(
    int keySize, int blockSize) {
    const auto& settings = platform::Device::Settings();
    auto keyBytes = static_cast<std::size_t>(keySize / 8);
    auto blockBytes = static_cast<std::size_t>(blockSize / 8);
    // One stream gives both parts: with 256 and 128 bits, 48 bytes, of which the first 32 are the
    // key and the last 16 the IV. Both are fixed for given settings, so equal texts give equal
    // ciphers, and finding an entry by its enciphered key depends on that.
    auto stream = platform::crypto::Pbkdf2HmacSha1(settings.storePassword, settings.storeSalt, kIterations,
                                                   keyBytes + blockBytes);
    std::vector<std::uint8_t> key(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(keyBytes));
    std::vector<std::uint8_t> iv(stream.begin() + static_cast<std::ptrdiff_t>(keyBytes), stream.end());
    return {std::move(key), std::move(iv)};
}

namespace {

// What the store holds under a key's enciphered entry. Loads come during play (a touch reads a setting),
// and enciphering the key and deciphering the entry each time would allocate; so what was read is kept
// until that entry next changes, and the store stays the only source of the values.
struct EncipheredEntry {
    enum class State { Missing, Text, Unreadable };
    std::string key;
    std::string storedKey;  // the key enciphered, as the store knows the entry
    // Starts at 0 together with Missing, so an entry whose store revision is also 0 counts as
    // missing without being looked up.
    std::uint64_t revision = 0;
    State state = State::Missing;
    std::string text;  // the deciphered text, or why it could not be deciphered
    // The last text saved under the key and its cipher: the game saves the same texts again and again.
    bool cipherKept = false;
    std::string keptText, keptCipher;
};

class EncipheredEntries {
public:
    // The reference stays good until Clear, but a later Read of the same key may change what it
    // shows.
    const EncipheredEntry& Read(std::string_view key) {
        EncipheredEntry& entry = Known(key);
        const std::uint64_t revision = Store().RevisionOf(entry.storedKey);
        if (entry.revision == revision) return entry;
        entry.revision = revision;
        const platform::PreferenceStore::Value* value = Store().Find(entry.storedKey);
        const std::string* storedText = value ? std::get_if<std::string>(value) : nullptr;
        const std::string_view stored = storedText ? std::string_view(*storedText) : std::string_view();
        // No entry, an entry that is not a string and an empty string are all Missing, which lets
        // a load go on to the plain entry.
        if (stored.empty()) {
            entry.state = EncipheredEntry::State::Missing;
            entry.text.clear();
        } else if (auto text = EncryptedPrefs::Enc::DecryptString(stored, &entry.text)) {
            entry.state = EncipheredEntry::State::Text;
            entry.text = *text;
        } else {
            // DecryptString has already put its reason into entry.text, where ReadText picks it up
            // for the log.
            entry.state = EncipheredEntry::State::Unreadable;
        }
        return entry;
    }
    // The key enciphered, as the store knows its entry.
    const std::string& StoredKey(std::string_view key) { return Known(key).storedKey; }
    // A text enciphered for the entry of this key.
    const std::string& Cipher(std::string_view key, std::string_view text) {
        EncipheredEntry& entry = Known(key);
        // A new entry's keptText is empty, so without the flag an empty text would seem to be kept
        // already and an empty cipher would be returned for it.
        if (!entry.cipherKept || entry.keptText != text) {
            entry.keptCipher = EncryptedPrefs::Enc::EncryptString(text);
            entry.keptText = text;
            entry.cipherKept = true;
        }
        return entry.keptCipher;
    }
    // The cipher changes with the settings: every stored key read so far is stale.
    void Clear() { entries_.clear(); }

private:
    // Add runs before Read in the loop, so entries_ is no longer empty when Read comes back here
    // and the first load is not started again. Saves pass through here too, so the first save can
    // also set it off.
    EncipheredEntry& Known(std::string_view key) {
        // The game's own keys are read at once, on the first load (the game starting): the settings
        // that play reads later are then known without allocating.
        if (entries_.empty())
            for (std::string_view gameKey : kGameKeys) Read(Add(gameKey).key);
        for (EncipheredEntry& entry : entries_)
            if (entry.key == key) return entry;
        return Add(key);
    }

    // Does not look for an existing entry: Known has searched first, or is filling an empty list
    // from distinct keys. The revision stays 0 until Read compares it with the store.
    EncipheredEntry& Add(std::string_view key) {
        EncipheredEntry& entry = entries_.emplace_back();
        entry.key = key;
        entry.storedKey = EncryptedPrefs::Enc::EncryptString(key);
        return entry;
    }

    std::deque<EncipheredEntry> entries_;  // one a key ever loaded; a deque keeps them in place
};

EncipheredEntries& Enciphered() {
    static EncipheredEntries entries;
    return entries;
}

}  // namespace

// Deriving the key takes 1000 rounds, so it is done once and the cipher kept. The reference must
// not be held across Reset.
const platform::crypto::Aes256Cbc& EncryptedPrefs::Enc::Cipher() {
    if (!rijndael) {
        auto [key, iv] = GenerateKeyFromPassword(kKeyBits, kBlockBits);
        rijndael.emplace(key, iv);
    }
    return *rijndael;
}

// Both have to go: cached entries hold keys enciphered with the old cipher and would go on
// pointing at the old entries.
void EncryptedPrefs::Enc::Reset() {
    rijndael.reset();
    Enciphered().Clear();
}

std::string EncryptedPrefs::Enc::EncryptString(std::string_view text) {
    return platform::crypto::Base64Encode(Cipher().Encrypt(platform::crypto::AsBytes(text)));
}

// Undoes EncryptString in reverse order and stops at the first step that fails. The reason is
// written only on failure, and only when the caller passed a place for it.
std::optional<std::string> EncryptedPrefs::Enc::DecryptString(std::string_view entry, std::string* failure) {
    auto fail = [&](const char* reason) -> std::optional<std::string> {
        if (failure) *failure = reason;
        return std::nullopt;
    };
    auto cipher = platform::crypto::Base64Decode(entry);
    if (!cipher) return fail("not Base64");
    auto plain = Cipher().Decrypt(*cipher);
    if (!plain) return fail("does not decipher");
    std::string text(plain->begin(), plain->end());
    // Deciphered bytes that are not UTF-8 count as a failure, so the text handed on can go into a
    // log line or a Json value.
    if (!IsValidUtf8(text)) return fail("not UTF-8");
    return text;
}

// ---- value texts

std::string EncryptedPrefs::IntText(std::int32_t value) {
    return std::to_string(value);
}

std::string EncryptedPrefs::BoolText(bool value) {
    // The capital matters to LoadBool, which compares the stored text with this one exactly. A
    // stored "true" still parses, but does not count as equal to the default's text.
    return value ? "True" : "False";
}

std::string EncryptedPrefs::FloatText(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    std::array<char, 32> buffer{};
    // Without a precision, to_chars gives the shortest text that reads back as the same float.
    auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    std::string text(buffer.data(), end);
    // The general format writes exponents as E+XX / E-XX.
    if (auto e = text.find('e'); e != std::string::npos) {
        // Rebuilds the exponent part: 1.5e10 comes out of to_chars as "1.5e+10" and leaves here as
        // "1.5E+10". Texts without an exponent are left as they are.
        std::string_view exponent = std::string_view(text).substr(e + 1);
        char sign = exponent[0] == '-' ? '-' : '+';
        if (exponent[0] == '-' || exponent[0] == '+') exponent.remove_prefix(1);
        std::string general(text, 0, e);
        general.push_back('E');
        general.push_back(sign);
        if (exponent.size() < 2) general.push_back('0');
        general.append(exponent);
        text = std::move(general);
    }
    return text;
}

// ---- saving

EncryptedPrefs::Transaction::Transaction() : batch_(Store()) {}

void EncryptedPrefs::SaveString(std::string_view key, std::string_view value) {
    EncipheredEntries& entries = Enciphered();
    // For a new key, whichever of the two calls runs first adds the cache entry and the other
    // finds it. Both results are references into the cache, which the deque keeps valid while it
    // grows.
    Store().SetString(entries.StoredKey(key), entries.Cipher(key, value));
    Store().Save();
    platform::EventLog::Emit("pref_saved", [&] { return platform::Json{{"key", key}, {"value", value}}; });
}

void EncryptedPrefs::SaveInt(std::string_view key, std::int32_t value) {
    SaveString(key, IntText(value));
}
void EncryptedPrefs::SaveFloat(std::string_view key, float value) {
    SaveString(key, FloatText(value));
}
void EncryptedPrefs::SaveBool(std::string_view key, bool value) {
    SaveString(key, BoolText(value));
}

// ---- loading

namespace {

// The text under a key by the loading rules: the enciphered entry, else the plain string entry.
std::string ReadText(std::string_view key, std::string_view defaultValue) {
    const EncipheredEntry& entry = Enciphered().Read(key);
    switch (entry.state) {
        case EncipheredEntry::State::Missing:
            // Nothing enciphered: the plain string under the unenciphered key is next, then the
            // default.
            return Store().GetString(key, defaultValue);
        case EncipheredEntry::State::Text:
            return entry.text;
        case EncipheredEntry::State::Unreadable:
            // An unreadable entry leads straight to the default, without trying the plain string.
            break;
    }
    platform::Log::Warn("preference '{}': the stored entry is {}; using the default", key, entry.text);
    return std::string(defaultValue);
}

// Which plain entries besides strings a load consults.
enum class PlainKind { StringOnly, Int, Float };

// A plain entry comes from an older store. Once a load has read it by the rules as they stand, the text
// that load produced is stored enciphered and the plain entry removed: left in place, a plain value
// would outvote every later save of the default's text. An enciphered entry that cannot be read is left
// as it is, and the plain entry with it.
void MovePlainEntry(std::string_view key, std::string_view text, PlainKind kind) {
    const platform::PreferenceStore::Value* plain = Store().Find(key);
    if (!plain) return;
    // Only a plain entry of a type this load could have read is moved. A plain float met by
    // LoadInt, for example, stays where it is.
    const bool consulted = std::holds_alternative<std::string>(*plain) ||
                           (kind == PlainKind::Int && std::holds_alternative<std::int32_t>(*plain)) ||
                           (kind == PlainKind::Float && std::holds_alternative<float>(*plain));
    if (!consulted || !EncryptedPrefs::IsEntryReadable(key)) return;
    // The Save inside SaveString comes after this deletion and so covers both changes. With a
    // plain 7 and a default of 0, LoadInt arrives here with "7"; from then on the enciphered "7"
    // is what loads find.
    Store().DeleteKey(key);
    EncryptedPrefs::SaveString(key, text);
}

}  // namespace

std::string EncryptedPrefs::LoadString(std::string_view key, std::string_view defaultValue) {
    std::string text = ReadText(key, defaultValue);
    MovePlainEntry(key, text, PlainKind::StringOnly);
    return text;
}

std::int32_t EncryptedPrefs::LoadInt(std::string_view key, std::int32_t defaultValue) {
    std::string defaultText = IntText(defaultValue);
    std::string text = ReadText(key, defaultText);
    // The default's text means either that nothing was found or that this very value was saved.
    // The two look alike here, so the plain integer is asked in both cases.
    if (text == defaultText) {
        std::int32_t plain = Store().GetInt(key, defaultValue);
        if (plain != defaultValue) text = IntText(plain);
    }
    MovePlainEntry(key, text, PlainKind::Int);
    // Text that is no number gives the default, but the stored text is not overwritten by it.
    return ParseInteger<std::int32_t>(text).value_or(defaultValue);
}

float EncryptedPrefs::LoadFloat(std::string_view key, float defaultValue) {
    std::string defaultText = FloatText(defaultValue);
    std::string text = ReadText(key, defaultText);
    if (text == defaultText) {
        float plain = Store().GetFloat(key, defaultValue);
        // With a NaN default this comparison is true even if the default comes back, which does no
        // harm: FloatText gives "NaN" again.
        if (plain != defaultValue) text = FloatText(plain);
    }
    MovePlainEntry(key, text, PlainKind::Float);
    return ParseFloat(text).value_or(defaultValue);
}

bool EncryptedPrefs::LoadBool(std::string_view key, bool defaultValue) {
    std::string defaultText = BoolText(defaultValue);
    std::string text = ReadText(key, defaultText);
    if (text == defaultText) text = BoolText(Kelvra::Util::PrefsUtility::GetBool(key, defaultValue));
    // Int makes a plain integer under the key count as read, so it is replaced by the True or
    // False text chosen above.
    MovePlainEntry(key, text, PlainKind::Int);
    return ParseBool(text).value_or(defaultValue);
}

// Looks at the enciphered entry only. A plain entry counts once a load has moved it, and an entry
// that cannot be deciphered counts as well.
bool EncryptedPrefs::HasKey(std::string_view key) {
    return Store().HasKey(Enciphered().StoredKey(key));
}

// The cached text is not cleared here; the next Read compares revisions with the store and looks
// the entry up again if it changed.
void EncryptedPrefs::DeleteKey(std::string_view key) {
    Store().DeleteKey(Enciphered().StoredKey(key));
    Store().Save();
}

// A missing entry counts as readable, which lets MovePlainEntry store the first enciphered text
// for a key.
bool EncryptedPrefs::IsEntryReadable(std::string_view key) {
    return Enciphered().Read(key).state != EncipheredEntry::State::Unreadable;
}

platform::Json EncryptedPrefs::KnownEntries() {
    platform::Json entries = platform::Json::object();
    for (std::string_view key : kGameKeys) {
        // Goes to the store directly instead of through the cache. Keys without an enciphered
        // string are left out, and one that does not decipher is listed as null.
        std::string stored = Store().GetString(Enc::EncryptString(key), "");
        if (stored.empty()) continue;
        auto text = Enc::DecryptString(stored);
        entries[std::string(key)] = text ? platform::Json(*text) : platform::Json(nullptr);
    }
    return entries;
}

// ---- --pref

std::string ApplyPrefOverrides(const std::vector<std::string>& assignments) {
    // Every assignment is checked before the first is saved, so one bad argument leaves the
    // preferences unchanged.
    std::vector<std::pair<std::string, std::string>> parsed;
    for (const std::string& assignment : assignments) {
        // Splits at the first '=': "A=b=c" gives key A and value "b=c", and "A=" gives an empty
        // value.
        std::size_t equals = assignment.find('=');
        std::string key = assignment.substr(0, equals);
        if (equals == std::string::npos || key.empty() ||
            !std::all_of(key.begin(), key.end(), IsKeyCharacter))
            return "--pref expects KEY=VALUE with a key of letters, digits and '_', got '" + assignment + "'";
        std::string value = assignment.substr(equals + 1);
        if (!IsValidUtf8(value)) return "--pref " + key + ": the value is not UTF-8";
        parsed.emplace_back(std::move(key), std::move(value));
    }
    // Saved in the order given, so the last of several values for a key stays. The text is not
    // checked against the key's type: "abc" for a number is stored, and LoadInt then returns its
    // default. An empty result means success.
    for (const auto& [key, value] : parsed) EncryptedPrefs::SaveString(key, value);
    return {};
}
