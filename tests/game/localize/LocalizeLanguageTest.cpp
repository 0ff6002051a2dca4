/*
 * Checks which column of the localization table the game uses. Each test installs an in-memory
 * device with a given system language, may store a language preference, writes a small table and
 * then asks Localize for its language code and for one text. Localize, the device and the
 * preferences are process-wide, so they are reset between cases and after each test.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "EncryptedPrefs.h"
#include "Localize.h"
#include "game/tables/TableFixture.h"
#include "platform/device/Device.h"

namespace {

// Each language has a different greeting, so the returned text alone shows which column was read.
const std::string kAllLanguages =
    "Key\tja\ten\tko\tzh_cn\tzh_tw\tes\tpt\n"
    "hello\tこんにちは\tHello\t안녕하세요\t你好\t妳好\tHola\tOlá\n";

// The language comes from the "Language" preference, a language name, or else from the device.
class LocalizeLanguage : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        Localize::ResetForTests();
    }
    void TearDown() override {
        Localize::ResetForTests();
        platform::UninstallDevice();
        EncryptedPrefs::Enc::Reset();
        TableFixture::TearDown();
    }
    void InstallDevice(const std::string& systemLanguage) {
        platform::DeviceOptions options;
        options.inMemory = true;
        options.assetRoot = DISKRIDER_ASSET_DIR;
        options.language = systemLanguage;
        platform::InstallHeadlessDevice(options);
        // Comes after the new device is in place, so preference state from the previous one is not
        // carried over.
        EncryptedPrefs::Enc::Reset();
    }
};

TEST_F(LocalizeLanguage, PreferenceNameOrSystemLanguageChoosesTheColumn) {
    struct Case {
        const char* system;
        std::optional<std::string> stored;
        const char* table;
        const char* code;
        const char* text;
    };
    const std::string withoutTraditional = "Key\tja\ten\nhello\tこんにちは\tHello\n";
    // The cases hold bare pointers into kAllLanguages and withoutTraditional, so both strings must
    // outlive the loop.
    const Case cases[] = {
        {"Japanese", std::nullopt, kAllLanguages.c_str(), "ja", "こんにちは"},
        {"French", std::nullopt, kAllLanguages.c_str(), "en", "Hello"},
        {"ChineseSimplified", std::nullopt, kAllLanguages.c_str(), "zh_cn", "你好"},
        {"English", "Korean", kAllLanguages.c_str(), "ko", "안녕하세요"},
        {"English", "ko", kAllLanguages.c_str(), "en", "Hello"},  // the preference holds names, not codes
        {"Japanese", "Portuguese", kAllLanguages.c_str(), "pt", "Olá"},
        {"ChineseTraditional", std::nullopt, withoutTraditional.c_str(), "zh_tw", "hello"},
    };
    // Order matters: device, preference and table must be in place before the reset, because the
    // next Instance() call chooses the language from them. "French" has no column and ends at en,
    // while a stored "Korean" wins over an English device. ChineseTraditional keeps the code zh_tw
    // even when the table lacks that column, and Get then returns the key itself, "hello".
    for (const Case& c : cases) {
        InstallDevice(c.system);
        if (c.stored) EncryptedPrefs::SaveString(Localize::PREFS_KEY, *c.stored);
        WriteAsset("Localize.tsv", c.table);
        Localize::ResetForTests();
        EXPECT_EQ(Localize::Instance().Language(), c.code) << c.system << " / " << c.stored.value_or("-");
        EXPECT_EQ(Localize::Instance().Get("hello"), c.text) << c.system << " / " << c.stored.value_or("-");
        platform::UninstallDevice();
    }
}

TEST_F(LocalizeLanguage, ChosenOncePerProcessAndKeptAcrossReloads) {
    InstallDevice("Spanish");
    WriteAsset("Localize.tsv", kAllLanguages);
    Localize& localize = Localize::Instance();
    EXPECT_EQ(localize.Get("hello"), "Hola");
    // Changes the preference after the choice was made; reloading the table must keep es rather
    // than switch to Japanese.
    EncryptedPrefs::SaveString(Localize::PREFS_KEY, "Japanese");
    localize.LoadDictionary();
    EXPECT_EQ(localize.Language(), "es");
    EXPECT_EQ(localize.Get("hello"), "Hola");
}

}  // namespace
