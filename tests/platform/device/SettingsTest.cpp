/*
 * Checks how Settings::Load builds its result in layers: the built-in values lie at the bottom,
 * settings.json in the asset folder goes over them, and the one in the data folder goes on top,
 * value by value. Each test writes files into the fixture's temporary folders, loads, then
 * compares the values and the captured log lines. An empty path passed to Load leaves that layer
 * out.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/device/Settings.h"
#include "support/TempDir.h"

using platform::Settings;

namespace {

// A field not listed here goes uncompared, so a new setting has to be added for the tests below to
// notice it.
bool SameValues(const Settings& a, const Settings& b) {
    return a.productName == b.productName && a.packageIdentifier == b.packageIdentifier &&
           a.storePassword == b.storePassword && a.storeSalt == b.storeSalt &&
           a.advertSdkKey == b.advertSdkKey && a.rewardedAdUnitId == b.rewardedAdUnitId;
}

class SettingsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The captured lines belong to the log and not to the fixture, so they are cleared before
        // each test; otherwise the exact line counts below could include an earlier test's lines.
        platform::Log::CaptureForTests(true);
        platform::Log::ClearCaptured();
    }
    void TearDown() override { platform::Log::CaptureForTests(false); }
    // No log line may carry a secret, whatever it reports.
    void ExpectNoSecretLogged(const std::vector<std::string>& secrets) {
        // With nothing captured this passes without checking anything, so the caller also expects
        // a line count.
        for (const auto& line : platform::Log::Captured())
            for (const auto& secret : secrets) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
    TempDir assets;
    TempDir data;
};

TEST_F(SettingsFiles, TheShippedFileHoldsTheBuiltInValuesInTheirShapes) {
    Settings shipped = Settings::Load(DISKRIDER_ASSET_DIR, {});
    // Ties the shipped file to the built-in values: a change to one of these values in only one of
    // the two places fails here.
    EXPECT_TRUE(SameValues(shipped, Settings::BuiltIn()));
    EXPECT_EQ(shipped.productName, "Disk Rider");
    EXPECT_EQ(shipped.packageIdentifier, "com.kelvra.diskrider");
    EXPECT_EQ(shipped.storePassword.size(), 20u);
    EXPECT_EQ(shipped.storeSalt.size(), 20u);
    EXPECT_EQ(shipped.advertSdkKey.size(), 86u);
    EXPECT_EQ(shipped.rewardedAdUnitId.size(), 16u);
    EXPECT_TRUE(platform::Log::Captured().empty());
}

TEST_F(SettingsFiles, TheDataFolderCopyOverridesTheAssetFile) {
    // productName is in both files, so the data folder wins; storeSalt is only here and
    // rewardedAdUnitId only there, so both survive; storePassword is in neither and stays built
    // in.
    assets.Write("settings.json", R"({"productName": "From Assets", "storeSalt": "AAAAAAAAAAAAAAAAAAAA"})");
    data.Write("settings.json", R"({"productName": "From Data", "rewardedAdUnitId": "0123456789abcdef"})");
    Settings s = Settings::Load(assets.path(), data.path());
    EXPECT_EQ(s.productName, "From Data");
    EXPECT_EQ(s.storeSalt, "AAAAAAAAAAAAAAAAAAAA");
    EXPECT_EQ(s.rewardedAdUnitId, "0123456789abcdef");
    EXPECT_EQ(s.storePassword, Settings::BuiltIn().storePassword);
}

TEST_F(SettingsFiles, MalformedValuesKeepTheLayerBelowAndAreNeverLogged) {
    // These repeat the malformed strings in the JSON below; change both together, or the log is
    // searched for text that was never loaded.
    const std::vector<std::string> bad = {"short1", "AAAAAAAAAAAAAAAAAAA!", "key with spaces",
                                          "0123456789abcdeg"};
    data.Write("settings.json", R"({"storePassword": "short1", "storeSalt": "AAAAAAAAAAAAAAAAAAA!",
        "advertSdkKey": "key with spaces", "rewardedAdUnitId": "0123456789abcdeg", "extra": "x", "productName": 5})");
    Settings s = Settings::Load({}, data.path());
    EXPECT_TRUE(SameValues(s, Settings::BuiltIn()));
    // One line for each of the six entries: four malformed strings, the unknown key "extra" and a
    // productName that is a number.
    EXPECT_EQ(platform::Log::Captured().size(), 6u);
    auto builtIn = Settings::BuiltIn();
    // The values that stay in force are searched for too, not only the refused ones.
    std::vector<std::string> secrets = bad;
    secrets.insert(secrets.end(), {builtIn.storePassword, builtIn.storeSalt, builtIn.advertSdkKey,
                                   builtIn.rewardedAdUnitId});
    ExpectNoSecretLogged(secrets);
}

TEST_F(SettingsFiles, AFileThatIsNotJsonIsIgnored) {
    data.Write("settings.json", "{ not json");
    EXPECT_TRUE(SameValues(Settings::Load({}, data.path()), Settings::BuiltIn()));
    // The file fails as a whole, so there is one line and not one per entry.
    EXPECT_EQ(platform::Log::Captured().size(), 1u);
}

}  // namespace

namespace {

// The asset folder's settings file is found like every other asset: a link that stays inside the
// folder is read, one that leads out of it is refused with one line and the built-in values stay.
TEST_F(SettingsFiles, TheAssetFolderCopyIsReadOnlyFromInsideTheFolder) {
    TempDir outside;
    const auto stranger = outside.Write("settings.json", R"({"productName": "From Outside"})");
    const auto inside = assets.Write("Config/settings.json", R"({"productName": "From Inside"})");
    struct Case {
        const char* what;
        std::filesystem::path target;
        const char* productName;
        const char* logged;  // nullptr: nothing
    };
    const Case cases[] = {
        {"a link out of the asset folder", stranger, "Disk Rider",
         "resource path 'settings' is refused: it leads outside the asset root"},
        {"a link to another file of the asset folder", inside, "From Inside", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // create_symlink fails if the name is taken, so the previous case's link goes first; this
        // removes the link, not its target. On the first pass there is nothing to remove.
        std::filesystem::remove(assets.path() / "settings.json");
        std::filesystem::create_symlink(c.target, assets.path() / "settings.json");
        platform::Log::ClearCaptured();
        const Settings s = Settings::Load(assets.path(), {});
        EXPECT_EQ(s.productName, c.productName);
        if (c.logged) {
            // Stops the test here on a wrong count, since the next line reads the first element.
            ASSERT_EQ(platform::Log::Captured().size(), 1u);
            EXPECT_NE(platform::Log::Captured()[0].find(c.logged), std::string::npos) << platform::Log::Captured()[0];
        } else {
            EXPECT_TRUE(platform::Log::Captured().empty());
        }
    }
}

}  // namespace
