#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Json.h"
#include "platform/device/Crypto.h"
#include "platform/device/PreferenceStore.h"

// The game's preference store: every key name and value is enciphered (E below) before it reaches
// the device store, and every save goes to disk at once. Main thread only.
class EncryptedPrefs {
public:
    // The cipher: AES-256-CBC with PKCS#7 under a key and vector derived once per process from the
    // store password and salt, so E is deterministic and a key name always maps to the same entry.
    class Enc {
    public:
        // E: the UTF-8 bytes of the text, enciphered, in Base64.
        static std::string EncryptString(std::string_view text);
        // The inverse of E; nothing for text that is not Base64, does not decipher or is not UTF-8
        // (the reason goes to *failure when given).
        static std::optional<std::string> DecryptString(std::string_view entry,
                                                        std::string* failure = nullptr);
        // PBKDF2-HMAC-SHA1 (1000 iterations) over the store password and salt: key bytes, then vector bytes.
        static std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>> GenerateKeyFromPassword(
            int keySize, int blockSize);
        // Drops the cipher so the next use derives it again, from the settings installed then (tests).
        static void Reset();

    private:
        static const platform::crypto::Aes256Cbc& Cipher();
        // Made on first use and kept for the process; each operation takes its own context from it.
        static inline std::optional<platform::crypto::Aes256Cbc> rijndael;
    };

    // The saves of one action of the player (an upgrade's tap guard, money and level; a run's two
    // counters; a collect's flags and money) reach the disk in one transaction when the outermost
    // Transaction alive ends, so a kill keeps all of them or none. Notifications, events and what a
    // load reads back are not delayed.
    class Transaction {
    public:
        Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        platform::PreferenceStore::Batch batch_;
    };

    static void SaveInt(std::string_view key, std::int32_t value);
    static void SaveFloat(std::string_view key, float value);
    static void SaveBool(std::string_view key, bool value);
    static void SaveString(std::string_view key, std::string_view value);

    static std::int32_t LoadInt(std::string_view key, std::int32_t defaultValue);
    static float LoadFloat(std::string_view key, float defaultValue);
    static bool LoadBool(std::string_view key, bool defaultValue);
    static std::string LoadString(std::string_view key, std::string_view defaultValue);

    // Whether an enciphered entry exists under the key.
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    // False when an enciphered entry exists but cannot be read back; loading then must not overwrite it.
    static bool IsEntryReadable(std::string_view key);

    // The value texts written for each type.
    static std::string IntText(std::int32_t value);
    static std::string FloatText(float value);
    static std::string BoolText(bool value);

    // Every key of the game's preference table that has an entry, with its deciphered text (state dump).
    static platform::Json KnownEntries();
};

// Writes "KEY=VALUE" assignments (from --pref) as logical entries, before the first scene loads.
// Nothing is written when one is malformed; the result is then the error text, else empty.
std::string ApplyPrefOverrides(const std::vector<std::string>& assignments);
