#include "PrefsFixture.h"
#include "Util/Constants.h"
#include "Util/PrefsUtility.h"

using Kelvra::Util::Constants::KEY;

namespace {

using EncryptedPrefsTest = PrefsFixture;

// Expected texts computed outside our code, with the shipped store password and salt:
//   python3 -c "import hashlib; d=hashlib.pbkdf2_hmac('sha1', b'f3WlCjitPXWo0hy4esfF',
//               b'i7k8yaEctGRpyG419KrA', 1000, 48); print(d[:32].hex(), d[32:].hex())"
//   (cross-checked with: openssl kdf -keylen 48 -kdfopt digest:SHA1 -kdfopt pass:f3WlCjitPXWo0hy4esfF
//    -kdfopt salt:i7k8yaEctGRpyG419KrA -kdfopt iter:1000 PBKDF2)
//   key = bfb54ebe8941a2c287e61e499b05578bda5ece69e493bf6a018d1f63389fc9ae
//   iv  = 5377e6f1895e25777421958f3f315b1a
//   printf '%s' TEXT | openssl enc -aes-256-cbc -K $key -iv $iv | base64 -w0
struct KnownAnswer {
    const char* text;
    const char* entry;
};
// Each text is shorter than 16 bytes, so each entry is a single padded block, 24 characters in
// Base64. Padding gives even the empty text a full block, so its entry is not empty.
constexpr KnownAnswer kKnownAnswers[] = {
    {"CURRENT_MONEY", "yBMWIjyrtVA7aB4i//pXKg=="}, {"", "ywWIItL1rN9o1ZouWP2uDA=="},
    {"1500", "an6T1DDn+68WCdRrzjQ2jg=="},          {"True", "jdtxdmKMmHehnHqUNFU5Ww=="},
    {"日本語", "79WU+FzaCpb3U+SoFbNE5g=="},
};
// Entries that must not load: a zero block fails the padding check (openssl enc -d reports "bad
// decrypt" for it), and printf '\xff\xfe' enciphered as above is not UTF-8.
constexpr const char* kZeroBlock = "AAAAAAAAAAAAAAAAAAAAAA==";
// It passes the Base64 and padding checks, so only the check of the deciphered bytes can refuse
// it.
constexpr const char* kNotUtf8 = "jZCOuYIn1HXSEN3K12NSlQ==";
// printf 'abc' and printf '12abc' enciphered as above.
constexpr const char* kAbc = "nBxU//3I+JQ+VVA2Lia1sA==";
constexpr const char* k12abc = "+uXB/4o5Coi7Tlk1kVF6/w==";

TEST_F(EncryptedPrefsTest, EnciphersExactlyAsTheOpensslToolDoes) {
    // Both directions are compared with fixed answers, because a round trip alone would hide a
    // mistake that enciphering and deciphering share.
    for (const auto& [text, entry] : kKnownAnswers) {
        EXPECT_EQ(EncryptedPrefs::Enc::EncryptString(text), entry) << text;
        EXPECT_EQ(EncryptedPrefs::Enc::DecryptString(entry), text) << text;
    }
    // The sizes are in bits: 256 and 128 give 32 and 16 bytes. The two bytes compared are the
    // first and the last of the 48 derived above, so a shifted split between key and iv would
    // show.
    auto [key, iv] = EncryptedPrefs::Enc::GenerateKeyFromPassword(256, 128);
    EXPECT_EQ(key.size(), 32u);
    EXPECT_EQ(iv.size(), 16u);
    EXPECT_EQ(key[0], 0xbf);
    EXPECT_EQ(iv[15], 0x1a);
}

TEST_F(EncryptedPrefsTest, StoresOnlyEncipheredNamesAndValues) {
    EncryptedPrefs::SaveInt(KEY::POWER_LEVEL, 12);
    // This save can replace the first one only because enciphering has no random part. With a
    // random iv for each save, the name would encipher differently, leaving two entries and no way
    // to find either by key.
    EncryptedPrefs::SaveInt(KEY::POWER_LEVEL, 13);
    ASSERT_EQ(Store().EntryCount(), 1u) << "the same key always maps to the same entry";
    const auto& [name, value] = *Store().Entries().begin();
    EXPECT_EQ(name, E("POWER_LEVEL"));
    // Integers are stored as enciphered strings too; std::get throws if the entry holds another
    // kind.
    EXPECT_EQ(std::get<std::string>(value), E("13"));
    EXPECT_EQ(EncryptedPrefs::LoadInt(KEY::POWER_LEVEL, 1), 13);
}

TEST_F(EncryptedPrefsTest, ValueTextsFollowTheirType) {
    EncryptedPrefs::SaveInt("i", -7);
    EncryptedPrefs::SaveBool("t", true);
    EncryptedPrefs::SaveBool("f", false);
    EncryptedPrefs::SaveFloat("x", 0.5f);
    // Large values take the exponent form with a capital E and a sign, and LoadFloat has to read
    // that form back to the same float.
    EncryptedPrefs::SaveFloat("big", 1e20f);
    EncryptedPrefs::SaveString("s", "héllo");
    EXPECT_EQ(Stored("i"), "-7");
    EXPECT_EQ(Stored("t"), "True");
    EXPECT_EQ(Stored("f"), "False");
    EXPECT_EQ(Stored("x"), "0.5");
    EXPECT_EQ(Stored("big"), "1E+20");
    EXPECT_EQ(Stored("s"), "héllo");
    EXPECT_EQ(EncryptedPrefs::LoadFloat("big", 0), 1e20f);
    EXPECT_EQ(EncryptedPrefs::LoadString("s", "d"), "héllo");
}

TEST_F(EncryptedPrefsTest, EverySaveIsLoggedWithItsLogicalKeyAndText) {
    EncryptedPrefs::SaveBool(KEY::IS_VIBRATION, false);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event"], "pref_saved");
    // The constant and its text differ: KEY::IS_VIBRATION holds KEY_ISVIBRATION, and the text is
    // what names the entry and the event.
    EXPECT_EQ(events[0]["key"], "KEY_ISVIBRATION");
    EXPECT_EQ(events[0]["value"], "False");
}

TEST_F(EncryptedPrefsTest, AnEmptyTextIsAnEntryOfItsOwn) {
    EncryptedPrefs::SaveString("PAUSE_TIME", "");
    EXPECT_EQ(Store().GetString(E("PAUSE_TIME")), "ywWIItL1rN9o1ZouWP2uDA==");
    // Whether the default applies depends on the entry being there, not on its text being filled.
    EXPECT_EQ(EncryptedPrefs::LoadString("PAUSE_TIME", "default"), "");
}

TEST_F(EncryptedPrefsTest, MissingKeysLoadTheirDefaults) {
    EXPECT_EQ(EncryptedPrefs::LoadInt(KEY::GOAL_CHECKPOINT, 1), 1);
    EXPECT_EQ(EncryptedPrefs::LoadInt(KEY::MAX_POSITION, 0), 0);
    EXPECT_EQ(EncryptedPrefs::LoadBool(KEY::IS_VIBRATION, true), true);
    EXPECT_EQ(EncryptedPrefs::LoadString(KEY::TAPPED_VIDEO_BUTTON, "0"), "0");
    EXPECT_EQ(EncryptedPrefs::LoadFloat("F", 2.5f), 2.5f);
    // A load that stored its default would turn a missing key into a saved one and fix that
    // default for later loads.
    EXPECT_EQ(Store().EntryCount(), 0u) << "loading writes nothing";
}

TEST_F(EncryptedPrefsTest, TextsParseWithSpacesAndSignsOrFallBackToTheDefault) {
    struct Case {
        const char* text;
        std::int32_t expected;
    };
    // The 9 marks a fall back to the default. White space around the number and one leading sign
    // are accepted. 2147483647 is the largest 32-bit value and loads, while 2147483648 falls back
    // instead of wrapping round. Text that is only partly a number, such as 1.5 or 1,000, is
    // refused whole.
    const Case cases[] = {
        {" 42 ", 42},      {"+5", 5},    {"-5", -5}, {"\t7\n", 7}, {"2147483647", 2147483647},
        {"2147483648", 9}, {"1,000", 9}, {"1.5", 9}, {"", 9},      {"+-5", 9},
        {"abc", 9},        {"0x10", 9},  {"- 5", 9}};
    for (const auto& [text, expected] : cases) {
        EncryptedPrefs::SaveString("N", text);
        EXPECT_EQ(EncryptedPrefs::LoadInt("N", 9), expected) << '"' << text << '"';
    }
}

TEST_F(EncryptedPrefsTest, BooleansAcceptTrueAndFalseInAnyCaseOnly) {
    // Each text loads with either default, so "false" and an unreadable text (empty here) tell apart.
    const std::pair<const char*, std::optional<bool>> cases[] = {
        {"true", true},   {"TRUE", true},        {" False ", false}, {"\ttrue\n", true}, {"fAlSe", false},
        {"yes", std::nullopt}, {"1", std::nullopt}, {"", std::nullopt}, {"tr ue", std::nullopt}};
    for (const auto& [text, expected] : cases) {
        EncryptedPrefs::SaveString("B", text);
        // For "fAlSe" both passes give false. For "yes" the optional is empty, so value_or expects
        // false on the first pass and true on the second.
        for (const bool fallback : {false, true})
            EXPECT_EQ(EncryptedPrefs::LoadBool("B", fallback), expected.value_or(fallback))
                << '"' << text << "\" with the default " << fallback;
    }
    EncryptedPrefs::SaveString("B", "yes");
    EXPECT_TRUE(EncryptedPrefs::LoadBool("B", true)) << "an unparsable text loads as the default";
}

TEST_F(EncryptedPrefsTest, PlainEntriesAreReadWhenNoEncipheredOneSaysOtherwise) {
    // Writing through Store() leaves the name and the value as they are, which is what makes an
    // entry plain.
    Store().SetInt("POWER_LEVEL", 7);
    EXPECT_EQ(EncryptedPrefs::LoadInt("POWER_LEVEL", 1), 7);
    // An enciphered text equal to the default's still lets the plain entry speak.
    EncryptedPrefs::SaveInt("HP_LEVEL", 1);
    // The enciphered 1 equals the default passed below, so it counts as saying nothing and the
    // plain 7 is read. With any other enciphered number, that number would win.
    Store().SetInt("HP_LEVEL", 7);
    EXPECT_EQ(EncryptedPrefs::LoadInt("HP_LEVEL", 1), 7);
    // The first load has already moved the plain 7 into the enciphered entry, so this save
    // overwrites it and nothing plain is left to compete.
    EncryptedPrefs::SaveInt("POWER_LEVEL", 3);
    EXPECT_EQ(EncryptedPrefs::LoadInt("POWER_LEVEL", 1), 3);

    Store().SetString("Language", "Korean");
    EXPECT_EQ(EncryptedPrefs::LoadString("Language", "English"), "Korean");
    Store().SetFloat("F", 0.25f);
    EXPECT_EQ(EncryptedPrefs::LoadFloat("F", 1.0f), 0.25f);
    Store().SetString("S", "not an int");
    EXPECT_EQ(EncryptedPrefs::LoadInt("S", 4), 4) << "a plain entry of another kind is not read";
}

TEST_F(EncryptedPrefsTest, PlainBooleansAreIntegersOneAndZero) {
    Store().SetInt("IS_FIRST_PLAY", 0);
    EXPECT_FALSE(Kelvra::Util::PrefsUtility::GetBool("IS_FIRST_PLAY", true));
    EXPECT_FALSE(EncryptedPrefs::LoadBool("IS_FIRST_PLAY", true));
    Store().SetInt("IS_SECOND_PLAY", 1);
    EXPECT_TRUE(EncryptedPrefs::LoadBool("IS_SECOND_PLAY", false));
    // The default is true here, so a false result shows that the 2 was read and not passed over.
    Store().SetInt("OTHER", 2);
    EXPECT_FALSE(EncryptedPrefs::LoadBool("OTHER", true)) << "only 1 is true";
    EXPECT_TRUE(Kelvra::Util::PrefsUtility::GetBool("MISSING", true));
}

// A plain entry left by an older store is read once by the rules above, then moved into an
// enciphered entry: the loaded value stays, and later saves are no longer outvoted by it.
std::string LoadedInt(std::string_view key) { return std::to_string(EncryptedPrefs::LoadInt(key, 1)); }
// These wrappers give the loads one signature, so a case can hold any of them as a function
// pointer. They return the text form that a save would store, so one expected text serves both the
// loaded value and the entry.
std::string LoadedBool(std::string_view key) { return EncryptedPrefs::BoolText(EncryptedPrefs::LoadBool(key, false)); }
std::string LoadedFloat(std::string_view key) { return EncryptedPrefs::FloatText(EncryptedPrefs::LoadFloat(key, 1)); }
std::string LoadedString(std::string_view key) { return EncryptedPrefs::LoadString(key, "English"); }

TEST_F(EncryptedPrefsTest, APlainEntryIsReadOnceAndMovedIntoTheEncipheredForm) {
    struct Case {
        const char* key;
        // The type held here decides which setter of the store writes the plain entry.
        platform::PreferenceStore::Value plain;
        const char* enciphered;  // nullptr: none
        std::string (*load)(std::string_view);
        const char* loaded;  // the text the first load reads, stored enciphered afterwards
    };
    // The wrappers' number default is 1. For HP_LEVEL the enciphered 1 equals it, so the plain 7
    // wins and replaces that 1. For SPEED_LEVEL the enciphered 5 differs from it, so 5 stays and
    // the plain 7 is dropped unread.
    const Case cases[] = {
        {"POWER_LEVEL", 7, nullptr, LoadedInt, "7"},
        {"HP_LEVEL", 7, "1", LoadedInt, "7"},  // over an enciphered text equal to the default's
        {"SPEED_LEVEL", 7, "5", LoadedInt, "5"},
        {"IS_BUTTON_TAP_TOP", 1, nullptr, LoadedBool, "True"},
        {"Language", std::string("Korean"), nullptr, LoadedString, "Korean"},
        {"RATIO", 0.5f, nullptr, LoadedFloat, "0.5"},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty store, so the count of 1 below means that the plain entry
        // went and a single enciphered one remains.
        Store().DeleteAll();
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                // The branches must be chosen at compile time, as each instantiation has one value
                // type and a string would not compile as an argument to SetInt.
                if constexpr (std::is_same_v<T, std::string>) Store().SetString(c.key, value);
                else if constexpr (std::is_same_v<T, std::int32_t>) Store().SetInt(c.key, value);
                else Store().SetFloat(c.key, value);
            },
            c.plain);
        // Saving leaves the plain entry in place, so the first load finds both; otherwise the 7 of
        // HP_LEVEL could not win.
        if (c.enciphered) EncryptedPrefs::SaveString(c.key, c.enciphered);
        EXPECT_EQ(c.load(c.key), c.loaded) << c.key;
        EXPECT_FALSE(Store().HasKey(c.key)) << c.key << ": the plain entry is gone";
        EXPECT_EQ(Stored(c.key), c.loaded) << c.key;
        EXPECT_EQ(Store().EntryCount(), 1u) << c.key;
        EXPECT_EQ(c.load(c.key), c.loaded) << c.key << ": a second load reads the same";
    }

    // The measured fault: a plain tap guard of 1 used to swallow every touch, as no save could clear it.
    Store().DeleteAll();
    Store().SetInt("IS_BUTTON_TAP_TOP", 1);
    EXPECT_TRUE(EncryptedPrefs::LoadBool("IS_BUTTON_TAP_TOP", false));
    // The load above has moved the plain 1 out of the way. That matters because the saved False
    // equals the default: beside a plain 1 it would be passed over, and the next load would give
    // true.
    EncryptedPrefs::SaveBool("IS_BUTTON_TAP_TOP", false);
    EXPECT_FALSE(EncryptedPrefs::LoadBool("IS_BUTTON_TAP_TOP", false));

    // Beside an enciphered entry that cannot be read, nothing moves: both entries stay as they are.
    Store().DeleteAll();
    Store().SetString(E("EARNING_LEVEL"), kZeroBlock);
    Store().SetInt("EARNING_LEVEL", 4);
    // The plain value still answers the load, although the damaged entry keeps it from being
    // moved.
    EXPECT_EQ(EncryptedPrefs::LoadInt("EARNING_LEVEL", 1), 4);
    EXPECT_EQ(Store().GetString(E("EARNING_LEVEL")), kZeroBlock);
    EXPECT_EQ(Store().GetInt("EARNING_LEVEL"), 4);
}

TEST_F(EncryptedPrefsTest, UnreadableEntriesLoadTheDefaultWithOneLogLineAndStayStored) {
    // The entries follow the order of decoding, and each passes the steps before its own: the zero
    // block is valid Base64, and the last entry deciphers without a padding error.
    const std::pair<const char*, const char*> entries[] = {
        {"not Base64", "this is not base64!"},
        {"does not decipher", kZeroBlock},
        {"not UTF-8", kNotUtf8},
    };
    for (const auto& [reason, entry] : entries) {
        // Cleared for each entry, so the count of one covers a single load.
        platform::Log::ClearCaptured();
        Store().SetString(E("HP_LEVEL"), entry);
        EXPECT_EQ(EncryptedPrefs::LoadInt("HP_LEVEL", 1), 1) << reason;
        // ASSERT ends the test here if the log is empty, before the next line reads its first
        // element.
        ASSERT_EQ(platform::Log::Captured().size(), 1u) << reason;
        EXPECT_NE(platform::Log::Captured()[0].find(reason), std::string::npos)
            << platform::Log::Captured()[0];
        EXPECT_FALSE(EncryptedPrefs::IsEntryReadable("HP_LEVEL"));
        // A load that falls back must not replace or delete the entry, so the stored data survives
        // it.
        EXPECT_EQ(Store().GetString(E("HP_LEVEL")), entry);
    }
    Store().SetString(E("TEXT"), kAbc);
    EXPECT_EQ(EncryptedPrefs::LoadString("TEXT", "d"), "abc");
    // This entry deciphers well, but its text is no whole number: the leading 12 must not be
    // taken, so the default 5 is returned.
    Store().SetString(E("NUMBER"), k12abc);
    EXPECT_EQ(EncryptedPrefs::LoadInt("NUMBER", 5), 5);
}

// Loads keep what they read; whatever changes the entry, and however, the next load reads it anew.
TEST_F(EncryptedPrefsTest, ALoadAfterAnyChangeSeesTheStoreAsItIsNow) {
    const auto load = [] { return EncryptedPrefs::LoadInt(KEY::POWER_LEVEL, 1); };
    EXPECT_EQ(load(), 1);
    EncryptedPrefs::SaveInt(KEY::POWER_LEVEL, 5);
    EXPECT_EQ(load(), 5);
    Store().SetString(E("POWER_LEVEL"), E("7"));  // written past the loads, as another writer would
    EXPECT_EQ(load(), 7);
    EncryptedPrefs::SaveInt(KEY::POWER_LEVEL, 5);  // the text saved last time, over the other writer's
    EXPECT_EQ(load(), 5);
    EXPECT_EQ(std::get<std::string>(*Store().Find(E("POWER_LEVEL"))), E("5"));
    Store().DeleteKey(E("POWER_LEVEL"));
    EXPECT_EQ(load(), 1);
    EncryptedPrefs::SaveInt(KEY::POWER_LEVEL, 9);
    EXPECT_EQ(load(), 9);
    Store().DeleteAll();
    EXPECT_EQ(load(), 1);
    EncryptedPrefs::SaveInt(KEY::POWER_LEVEL, 3);
    EXPECT_EQ(load(), 3);
    // A fresh store (the device installed again) may sit where the last one was.
    platform::UninstallDevice();
    platform::DeviceOptions options;
    options.inMemory = true;
    options.assetRoot = DISKRIDER_ASSET_DIR;
    platform::InstallHeadlessDevice(options);
    EXPECT_EQ(load(), 1);
    EncryptedPrefs::SaveInt(KEY::POWER_LEVEL, 4);
    EXPECT_EQ(load(), 4);
}

TEST_F(EncryptedPrefsTest, HasKeyAndDeleteKeyWorkOnLogicalNames) {
    EXPECT_FALSE(EncryptedPrefs::HasKey("K"));
    EncryptedPrefs::SaveString("K", "v");
    EXPECT_TRUE(EncryptedPrefs::HasKey("K"));
    EncryptedPrefs::DeleteKey("K");
    EXPECT_FALSE(EncryptedPrefs::HasKey("K"));
    // The raw count shows that deleting by the logical name removed the enciphered entry itself.
    EXPECT_EQ(Store().EntryCount(), 0u);
}

TEST_F(EncryptedPrefsTest, PrefOverridesWriteLogicalEntriesOrNothing) {
    // The result is an error text, empty on success. An item with nothing after the equals sign
    // stores an empty text and does not count as malformed.
    EXPECT_EQ(
        ApplyPrefOverrides({"CURRENT_MONEY=1500", "IS_FIRST_PLAY=False", "PAUSE_TIME=", "Language=Korean"}),
        "");
    EXPECT_EQ(Stored("CURRENT_MONEY"), "1500");
    EXPECT_EQ(EncryptedPrefs::LoadBool("IS_FIRST_PLAY", true), false);
    EXPECT_EQ(EncryptedPrefs::LoadString("PAUSE_TIME", "x"), "");
    EXPECT_EQ(EncryptedPrefs::LoadString("Language", "English"), "Korean");
    // The first equals sign splits the item, so the name is A and the value keeps the second sign.
    EXPECT_EQ(ApplyPrefOverrides({"A=1=2"}), "");
    EXPECT_EQ(Stored("A"), "1=2");

    // The well-formed item comes first in each list below, so writing items while still checking
    // them would store GOOD and raise this count. The whole list has to pass before the first
    // write.
    std::size_t before = Store().EntryCount();
    for (const char* bad : {"NOVALUE", "=5", "BAD KEY=1", "../x=1"})
        EXPECT_NE(ApplyPrefOverrides({"GOOD=1", bad}), "") << bad;
    EXPECT_EQ(Store().EntryCount(), before) << "a malformed list writes nothing";
}

TEST_F(EncryptedPrefsTest, TheStateDumpShowsKnownKeysDeciphered) {
    EncryptedPrefs::SaveInt(KEY::LEVEL_COUNT, 4);
    EncryptedPrefs::SaveString("PAUSE_TIME", "");
    EncryptedPrefs::SaveString("UNLISTED", "x");
    Store().SetString(E("MAX_POSITION"), kZeroBlock);
    // UNLISTED is left out because it is not a known key, and known keys without an entry are left
    // out too. An entry that cannot be read shows as null, which keeps it apart from the empty
    // text of PAUSE_TIME.
    platform::Json dump = EncryptedPrefs::KnownEntries();
    EXPECT_EQ(dump, (platform::Json{{"LEVEL_COUNT", "4"}, {"PAUSE_TIME", ""}, {"MAX_POSITION", nullptr}}));
}

}  // namespace
