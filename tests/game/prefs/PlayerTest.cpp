/*
 * Checks the player record against the preference store: what it reads when its component is
 * created, what it writes back, and whom it tells on assignment. Tests put entries in the store
 * first, then create the record, because loading happens as the component comes into being.
 * Assignments afterwards are followed two ways, through the values subscribers receive and through
 * the deciphered entries and save events. The last tests cover the manager that holds the record,
 * the state dump that shows it, and the registration of both component types.
 */
#include "Game/GameComponents.h"
#include "Game/GameState.h"
#include "Manager/PlayerDataManager.h"
#include "Model/Player.h"
#include "PrefsFixture.h"
#include "Util/Constants.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "support/Need.h"

using Kelvra::Manager::PlayerDataManager;
using Kelvra::Model::Player;
using Kelvra::Util::Constants::KEY;

namespace {

class PlayerTest : public PrefsFixture {
protected:
    // A record component coming into being, which loads it.
    Player& CreatePlayer() { return engine.CreateObject("PlayerData").AddComponent<Player>(); }
    // Being a member of the derived class, the engine is built after the PrefsFixture part and
    // destroyed before it, so its components go while the fixture's members still exist.
    platform::Engine engine;
};

// The logical keys the record writes when it loads, in order.
const std::vector<std::string> kLoadedKeys = {"CURRENT_MONEY", "PLAY_COUNT", "LEVEL_COUNT", "BALL_LEVEL",
                                              "POWER_LEVEL",   "HP_LEVEL",   "SPEED_LEVEL", "EARNING_LEVEL"};

TEST_F(PlayerTest, AnEmptyStoreLoadsTheDefaultsAndWritesThemAll) {
    Player& player = CreatePlayer();
    EXPECT_EQ(player.Money(), 0);
    EXPECT_EQ(player.PlayCount(), 1);
    EXPECT_EQ(player.LevelCount(), 1);
    for (int level : {player.LevelBall(), player.LevelPower(), player.LevelHp(), player.LevelSpeed(),
                      player.LevelEarning()})
        EXPECT_EQ(level, 1);
    EXPECT_EQ(player.CurrentOwnDiskCount(), 0);
    // Comparing vectors checks the order of the saves as well as the set of keys.
    EXPECT_EQ(SavedKeys(), kLoadedKeys);
    EXPECT_EQ(Store().EntryCount(), 8u);
    EXPECT_EQ(Stored("CURRENT_MONEY"), "0");
    EXPECT_EQ(Stored("EARNING_LEVEL"), "1");
    EXPECT_EQ(Stored("CURRENT_OWN_DISK_COUNT"), "<none>") << "the disk counts are not loaded";
}

TEST_F(PlayerTest, StoredValuesLoadAndReachNewSubscribers) {
    // Speed and ball levels are left out on purpose, so they show the default 1 beside the stored
    // values. The money exceeds 2147483647, so a 32-bit step anywhere in loading would show.
    ApplyPrefOverrides({"CURRENT_MONEY=9000000000", "PLAY_COUNT=4", "LEVEL_COUNT=3", "POWER_LEVEL=12",
                        "HP_LEVEL=5", "EARNING_LEVEL=8", "CURRENT_OWN_DISK_COUNT=9"});
    Player& player = CreatePlayer();
    EXPECT_EQ(player.Money(), 9000000000);
    EXPECT_EQ(player.PlayCount(), 4);
    EXPECT_EQ(player.LevelCount(), 3);
    EXPECT_EQ(player.LevelPower(), 12);
    // The store holds 9 for this key, yet the field stays 0: loading does not read it.
    EXPECT_EQ(player.CurrentOwnDiskCount(), 0);

    std::vector<std::int64_t> money;
    std::vector<std::int32_t> power, hp, earning, ball, speed;
    // Subscribing hands over the current value at once. Nothing is assigned after loading, so each
    // list must hold exactly one element.
    auto a = player.ObservableMoney().Subscribe([&](std::int64_t v) { money.push_back(v); });
    auto b = player.ObservableLevelPower().Subscribe([&](std::int32_t v) { power.push_back(v); });
    auto c = player.ObservableLevelHp().Subscribe([&](std::int32_t v) { hp.push_back(v); });
    auto d = player.ObservableLevelEarning().Subscribe([&](std::int32_t v) { earning.push_back(v); });
    auto e = player.ObservableLevelBall().Subscribe([&](std::int32_t v) { ball.push_back(v); });
    auto f = player.ObservableLevelSpeed().Subscribe([&](std::int32_t v) { speed.push_back(v); });
    EXPECT_EQ(money, std::vector<std::int64_t>{9000000000});
    EXPECT_EQ(power, std::vector<std::int32_t>{12});
    EXPECT_EQ(hp, std::vector<std::int32_t>{5});
    EXPECT_EQ(earning, std::vector<std::int32_t>{8});
    EXPECT_EQ(ball, std::vector<std::int32_t>{1});
    EXPECT_EQ(speed, std::vector<std::int32_t>{1});
}

TEST_F(PlayerTest, AssignmentsNotifyOnChangeOnlyButAlwaysSave) {
    Player& player = CreatePlayer();
    std::vector<std::int32_t> seen;
    // Reads the record from inside the callback, which proves that the field is set before
    // subscribers are told.
    std::vector<std::int32_t> fieldDuringNotice;
    auto subscription = player.ObservableLevelPower().Subscribe([&](std::int32_t v) {
        seen.push_back(v);
        fieldDuringNotice.push_back(player.LevelPower());
    });
    // Drops the save events from loading, so that SavedKeys() below reports just the assignment.
    events.clear();

    // The empty store loaded this level as 1, so this assigns an equal value.
    player.SetLevelPower(1);
    EXPECT_EQ(seen, std::vector<std::int32_t>{1}) << "only the value handed over on subscription";
    EXPECT_EQ(SavedKeys(), std::vector<std::string>{"POWER_LEVEL"}) << "an equal value is saved all the same";

    player.SetLevelPower(2);
    EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(fieldDuringNotice.back(), 2) << "subscribers see the new field value";
    EXPECT_EQ(Stored("POWER_LEVEL"), "2");

    std::vector<std::int64_t> money;
    auto moneySubscription = player.ObservableMoney().Subscribe([&](std::int64_t v) { money.push_back(v); });
    player.SetMoney(1500);
    player.SetMoney(1500);
    // The 0 comes from subscribing and the 1500 from the first assignment; the repeated 1500 adds
    // nothing.
    EXPECT_EQ(money, (std::vector<std::int64_t>{0, 1500}));
    EXPECT_EQ(Stored("CURRENT_MONEY"), "1500");
    EXPECT_EQ(events.back()["key"], "CURRENT_MONEY");
}

TEST_F(PlayerTest, EachPropertyWritesItsOwnKey) {
    Player& player = CreatePlayer();
    struct Case {
        void (Player::*set)(std::int32_t);
        const char* key;
    };
    const Case cases[] = {
        {&Player::SetLevelBall, "BALL_LEVEL"},
        {&Player::SetLevelPower, "POWER_LEVEL"},
        {&Player::SetLevelHp, "HP_LEVEL"},
        {&Player::SetLevelSpeed, "SPEED_LEVEL"},
        {&Player::SetLevelEarning, "EARNING_LEVEL"},
        {&Player::SetPlayCount, "PLAY_COUNT"},
        {&Player::SetLevelCount, "LEVEL_COUNT"},
        {&Player::SetCurrentOwnDiskCount, "CURRENT_OWN_DISK_COUNT"},
    };
    // Each row gets a different number, 21 for the first up to 28 for the eighth, so a setter that
    // wrote under another row's key could not pass unnoticed.
    std::int32_t value = 20;
    for (const auto& [set, key] : cases) {
        (player.*set)(++value);
        EXPECT_EQ(Stored(key), std::to_string(value)) << key;
    }
    // Speed is the fourth row, hence 20 + 4 = 24, and the own disk count is the eighth, hence 28.
    // Reading them after the loop also shows that later setters left the speed alone.
    EXPECT_EQ(player.ToJson()["LevelSpeed"], 24);
    EXPECT_EQ(player.ToJson()["CurrentOwnDiskCount"], 28);
}

TEST_F(PlayerTest, TheThreeDiskCountsShareOneEntry) {
    Player& player = CreatePlayer();
    player.SetCurrentLeftOwnDiskCount(3);
    player.SetCurrentRightOwnDiskCount(5);
    // The last write wins in the shared entry, 5 over 3, while the fields in memory stay separate.
    EXPECT_EQ(Stored("CURRENT_OWN_DISK_COUNT"), "5");
    EXPECT_EQ(player.CurrentLeftOwnDiskCount(), 3);
    EXPECT_EQ(player.CurrentRightOwnDiskCount(), 5);
    // Eight entries written by loading plus the one shared by the disk counts.
    EXPECT_EQ(Store().EntryCount(), 9u);
}

TEST_F(PlayerTest, APlainLevelLoadsAndIsStoredEnciphered) {
    Store().SetInt("POWER_LEVEL", 7);
    Player& player = CreatePlayer();
    EXPECT_EQ(player.LevelPower(), 7);
    EXPECT_EQ(Stored("POWER_LEVEL"), "7");
}

TEST_F(PlayerTest, MoneyThatDoesNotParseLoadsAsZeroAndIsKeptUntilAssigned) {
    // printf '12abc' | openssl enc -aes-256-cbc -K $key -iv $iv | base64 -w0 (see EncryptedPrefsTest).
    const std::string garbled = "+uXB/4o5Coi7Tlk1kVF6/w==";
    // Written straight to the store under the enciphered name, since the text is already
    // enciphered. It deciphers well but to 12abc, which is not a number.
    Store().SetString(E("CURRENT_MONEY"), garbled);
    Player& player = CreatePlayer();
    EXPECT_EQ(player.Money(), 0);
    EXPECT_EQ(player.ObservableMoney().Value(), 0);
    ASSERT_EQ(platform::Log::Captured().size(), 1u);
    EXPECT_NE(platform::Log::Captured()[0].find("money"), std::string::npos);
    EXPECT_EQ(Store().GetString(E("CURRENT_MONEY")), garbled);
    // Every loaded key but the first: the money is not saved back, as that would replace the
    // unparsable text with 0.
    EXPECT_EQ(SavedKeys(), std::vector<std::string>(kLoadedKeys.begin() + 1, kLoadedKeys.end()));

    // Equal to the value in memory, yet it is saved, and this replaces the garbled entry.
    player.SetMoney(0);
    EXPECT_EQ(Stored("CURRENT_MONEY"), "0");
}

TEST_F(PlayerTest, MoneyTextsOutsideTheRangeDoNotParse) {
    const std::pair<const char*, std::int64_t> cases[] = {{" 42 ", 42},
                                                          {"-9223372036854775808", INT64_MIN},
                                                          {"9223372036854775807", INT64_MAX},
                                                          {"9223372036854775808", 0},
                                                          {"+-1", 0},
                                                          {"1e3", 0},
                                                          {"", 0}};
    // Each round creates another record in the same engine, which loads the text saved just
    // before. The number one above INT64_MAX gives 0, so overflow counts as unparsable and is not
    // clamped to the limit.
    for (const auto& [text, expected] : cases) {
        EncryptedPrefs::SaveString("CURRENT_MONEY", text);
        Player& player = CreatePlayer();
        EXPECT_EQ(player.Money(), expected) << '"' << text << '"';
    }
}

TEST_F(PlayerTest, AnUndecipherableLevelIsNotOverwrittenByLoading) {
    // A block that fails the padding check, so there is no text to parse at all.
    const std::string broken = "AAAAAAAAAAAAAAAAAAAAAA==";
    Store().SetString(E("HP_LEVEL"), broken);
    Player& player = CreatePlayer();
    EXPECT_EQ(player.LevelHp(), 1);
    // In an empty store the default 1 would have been written; here the entry must stay as it was
    // until a level is assigned.
    EXPECT_EQ(Store().GetString(E("HP_LEVEL")), broken);
    player.SetLevelHp(2);
    EXPECT_EQ(Stored("HP_LEVEL"), "2");
}

TEST_F(PlayerTest, TheManagerIsTheOneInstanceAndSurvivesSceneLoads) {
    platform::GameObject& owner = engine.CreateObject("PlayerDataManager");
    Player& record = owner.AddComponent<Player>();
    auto& manager = owner.AddComponent<PlayerDataManager>();
    // The reference is set by hand here, and the manager's Player() then returns this same record.
    manager.player = record;
    EXPECT_EQ(PlayerDataManager::Instance(), &manager);
    EXPECT_EQ(&Need(PlayerDataManager::Instance(), "the player data manager").Player(), &record);
    EXPECT_TRUE(owner.SurvivesSceneLoad());

    platform::GameObject& duplicate = engine.CreateObject("PlayerDataManager");
    duplicate.AddComponent<Player>();
    duplicate.AddComponent<PlayerDataManager>();
    // The whole object is marked for destruction, not just the second manager, and the first
    // instance stays in place.
    EXPECT_TRUE(duplicate.IsBeingDestroyed());
    EXPECT_EQ(PlayerDataManager::Instance(), &manager);

    // Sections must be registered before Collect() can include them.
    RegisterGameStateSections();
    record.SetMoney(77);
    platform::Json state = platform::StateDump::Collect();
    // The duplicate's own record loaded 0, so 77 shows that the dump reads the first manager's
    // record. The player section gives a number, the prefs section the deciphered text.
    EXPECT_EQ(state["player"]["Money"], 77);
    EXPECT_EQ(state["prefs"]["CURRENT_MONEY"], "77");
}

TEST(PrefsComponents, RegistersBothTypesWithTheRecordField) {
    platform::ComponentRegistry registry;
    RegisterGameComponents(registry);
    // ASSERT rather than EXPECT for the lookups whose results are dereferenced below, as a null
    // pointer must end the test here.
    ASSERT_NE(registry.Find("Player"), nullptr);
    const platform::ComponentType* manager = registry.Find("PlayerDataManager");
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->FindField("player"), nullptr);
    EXPECT_TRUE(manager->FindField("player")->isReference);
}

}  // namespace
