/*
 * Clicks the upgrade buttons of the top dialog in a running world and checks what each click
 * saves, logs, plays and shows. The tests seed the store with KEY=value strings, click a button by
 * its object path, then read the outcome from the saved prefs, the event log and the dialog's
 * sprites and texts. The parameter table behind the prices is cached for the whole process, so the
 * test with broken tables resets that cache before and after itself. The last tests cover the
 * one-time hint tied to the power button and the tutorial flags behind it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EncryptedPrefs.h"
#include "Manager/TutorialManager.h"
#include "Util/Datas.h"
#include "Util/NumberFormat.h"
#include "game/buttons/ButtonWorld.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"

namespace {

using buttontest::ButtonWorld;
using buttontest::kCanvas;
using buttontest::kEarning;
using buttontest::kPower;
using buttontest::kSpeed;
using Kelvra::Util::Parameter::Datas;

std::string Stored(std::string_view key) {
    return EncryptedPrefs::LoadString(key, "<none>");
}

struct PurchaseCase {
    const char* name;
    std::string button;
    std::string key;
    int level;           // before the click
    std::int64_t money;  // before the click
    std::string refused;  // "" when bought
    // Whether the button looks enabled at the level reached after the click: 30 spent at level 1
    // leaves 0, short of the 80 that level 2 costs, so false.
    bool affordableAfter;
};

class Purchase : public ::testing::TestWithParam<PurchaseCase> {};

// One body serves both outcomes: bought decides whether the level goes up by one, the money drops
// by the cost, an upgrade event appears and an effect plays. A refusal must leave the level and
// the money as seeded.
TEST_P(Purchase, BuysOneLevelAtItsCostOrRefusesAndSetsTheTapGuardEitherWay) {
    const PurchaseCase& c = GetParam();
    ButtonWorld world({"CURRENT_MONEY=" + std::to_string(c.money), c.key + "=" + std::to_string(c.level)});
    const bool bought = c.refused.empty();
    world.Click(c.button);
    const int level = bought ? c.level + 1 : c.level;
    EXPECT_EQ(Stored(c.key), std::to_string(level));
    EXPECT_EQ(Stored("CURRENT_MONEY"), std::to_string(bought ? c.money - Datas::GetCost(c.level) : c.money));
    EXPECT_EQ(world.Count("upgrade"), bought ? 1 : 0);
    if (!bought) {
        EXPECT_GE(world.Index("upgrade_refused", {{"reason", c.refused}, {"level", c.level}}), 0);
    }
    // The guard was set by the click and consumed by the runner's release of the same touch.
    EXPECT_GE(world.Index("pref_saved", {{"key", "IS_BUTTON_TAP_TOP"}, {"value", "True"}}), 0);
    EXPECT_EQ(Stored("IS_BUTTON_TAP_TOP"), "False");
    EXPECT_FALSE(world.Logged("run_started"));
    // A bought level plays the effect of its own slot, and only that one.
    const std::string slot = c.button.substr(0, c.button.rfind('/'));
    // The HP_LEVEL slot carries the effect named after speed, because the speed button is the one
    // that raises HP.
    const std::string particle = slot + (c.key == "POWER_LEVEL" ? "/particle_button_power"
                                         : c.key == "HP_LEVEL"  ? "/particle_button_speed"
                                                                : "/particle_button_earnings");
    std::vector<std::string> played;
    for (const auto& line : world.events)
        if (line.value("event", "") == "particle_played" && line.value("object", "").starts_with(kCanvas))
            played.push_back(line.value("object", ""));  // the stage's own effects aside
    EXPECT_EQ(played, bought ? std::vector<std::string>{particle} : std::vector<std::string>{});

    // Here level is already the one after the click, so the label shows the next price: buying
    // level 2 turns $30 into $80.
    EXPECT_EQ(world.TextOf(std::string(c.button) + "/text_cost"), "$" + Kelvra::Util::NumberFormat::Grouped(Datas::GetCost(level)));
    EXPECT_EQ(world.SpriteOf(c.button), c.affordableAfter ? "Images/button_positive" : "Images/button_negative");
    EXPECT_EQ(world.SpriteOf(std::string(c.button) + "/icon"), c.affordableAfter ? "Images/upgrade" : "Images/upgrade_off");
    EXPECT_FLOAT_EQ(world.AlphaOf(std::string(c.button) + "/text_cost"), c.affordableAfter ? 1.0f : 0.6f);
}

// The money cases sit on both sides of the limit: 30 buys at a cost of 30, 29 does not. Level 999
// is the last: 998 can still be raised to it, but from there a click is refused with "max" even
// with 999999999 held, and the button looks disabled.
INSTANTIATE_TEST_SUITE_P(
    Cases, Purchase,
    ::testing::Values(PurchaseCase{"MoneyEqualToTheCost", kPower, "POWER_LEVEL", 1, 30, "", false},
                      PurchaseCase{"MoneyLeftOver", kEarning, "EARNING_LEVEL", 1, 1000, "", true},
                      PurchaseCase{"OneShort", kPower, "POWER_LEVEL", 1, 29, "cost", false},
                      PurchaseCase{"LastLevel", kSpeed, "HP_LEVEL", 998, 999999999, "", false},
                      PurchaseCase{"NothingBeyond", kPower, "POWER_LEVEL", 999, 999999999, "max", false}),
    [](const ::testing::TestParamInfo<PurchaseCase>& info) { return std::string(info.param.name); });

// A price table that did not load: every upgrade button shows disabled, no click buys or grants a
// level, the money and the stored levels stay as they were, and one line says why.
TEST(UpgradeButtons, WithoutAUsablePriceTableNothingIsBoughtOrGrantedAndTheLevelsStay) {
    struct Case {
        const char* what;
        const char* table;  // nullptr: no file
        const char* logged;
    };
    const Case cases[] = {
        {"a price below zero", "LEVEL,REQUIRED_MONEY,POWER,HP,REWARD,OFFLINE_REWARD,ENEMY_POWER,ENEMY_HP\n"
                               "1,30,10,100,0,1,0,0\n2,-5,24,222,0,1.25,0,0\n",
         "MasterData/parameter.csv line 3, column 2 (REQUIRED_MONEY): \"-5\" is negative"},
        {"no table", nullptr, "MasterData/parameter: the table is missing or empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The table is read once per process: it is read here, from a folder of its own, first.
            TempDir tables;
            if (c.table) tables.Write("MasterData/parameter.csv", c.table);
            const auto previous = platform::Resources::Root();
            platform::Resources::SetRoot(tables.path());
            // Drops a table that an earlier test may have read; otherwise the check below would
            // answer from that one and never open the broken file.
            Datas::ResetCachesForTests();
            platform::Log::CaptureForTests(true);
            platform::Log::ClearCaptured();
            // This first question triggers the read while the root still points at the temporary
            // folder. The outcome stays cached, so the world built below meets the broken table
            // although the root is back by then.
            EXPECT_FALSE(Datas::ParameterTableUsable());
            bool said = false;
            for (const auto& line : platform::Log::Captured())
                said = said || (line.find(c.logged) != std::string::npos &&
                                line.find("the upgrades are shown disabled") != std::string::npos);
            EXPECT_TRUE(said);
            platform::Log::CaptureForTests(false);
            platform::Resources::SetRoot(previous);
        }
        ButtonWorld world({"CURRENT_MONEY=100", "POWER_LEVEL=2", "HP_LEVEL=3"});
        for (const char* button : {kPower, kSpeed, kEarning}) {
            EXPECT_EQ(world.SpriteOf(button), "Images/button_negative") << button;
            EXPECT_EQ(world.TextOf(std::string(button) + "/text_cost"), "-") << button;
            for (int i = 0; i < 3; ++i) world.Click(button);
        }
        world.Click(std::string(kCanvas) + "power/button_upgrade_video_power");
        EXPECT_EQ(Stored("CURRENT_MONEY"), "100");
        EXPECT_EQ(Stored("POWER_LEVEL"), "2");
        EXPECT_EQ(Stored("HP_LEVEL"), "3");
        EXPECT_EQ(Stored("EARNING_LEVEL"), "1");
        EXPECT_EQ(world.Count("upgrade"), 0);
        // Three buttons with three clicks each give 9, so the click on the video button adds no
        // refusal of its own; it shows up as a video_grant event instead.
        EXPECT_EQ(world.Count("upgrade_refused"), 9);
        EXPECT_GE(world.Index("upgrade_refused", {{"reason", "table"}, {"level", 2}}), 0);
        EXPECT_GE(world.Index("video_grant", {{"granted", false}}), 0);
        EXPECT_TRUE(world.Object(std::string(kCanvas) + "power/button_upgrade_video_power").ActiveSelf());
        // The broken result would otherwise stay cached and reach the next case and the tests that
        // run later in this process.
        Datas::ResetCachesForTests();
    }
}

TEST(UpgradeButtons, TheSpeedButtonRaisesHpNotSpeedAndShowsTheNewHp) {
    ButtonWorld world({"CURRENT_MONEY=500"});
    EXPECT_EQ(world.TextOf(std::string(kCanvas) + "current_player_hp"), std::to_string(Datas::GetHp(1)))
        << "shown from the dialog's creation";
    const std::size_t from = world.events.size();
    world.Click(kSpeed);
    EXPECT_EQ(Stored("HP_LEVEL"), "2");
    EXPECT_EQ(Stored("SPEED_LEVEL"), "1");
    for (std::size_t i = from; i < world.events.size(); ++i)
        EXPECT_NE(world.events[i].value("key", ""), "SPEED_LEVEL") << world.events[i].dump();
    EXPECT_EQ(world.TextOf(std::string(kCanvas) + "current_player_hp"), std::to_string(Datas::GetHp(2)));
}

TEST(UpgradeButtons, SavesTheTapGuardThenTheMoneyThenTheLevel) {
    ButtonWorld world({"CURRENT_MONEY=30"});
    const int from = static_cast<int>(world.events.size());
    world.Click(kPower);
    std::vector<std::string> saved;
    for (int i = from; i < static_cast<int>(world.events.size()); ++i)
        if (world.events[i].value("event", "") == "pref_saved") saved.push_back(world.events[i].value("key", ""));
    // Protects the range below, which would run past the end with fewer than three entries. Saves
    // after the third are left open, since the release of the touch saves the guard again.
    ASSERT_GE(saved.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(saved.begin(), saved.begin() + 3),
              (std::vector<std::string>{"IS_BUTTON_TAP_TOP", "CURRENT_MONEY", "POWER_LEVEL"}));
}

TEST(UpgradeButtons, AMoneyChangeRefreshesEveryButtonsLook) {
    ButtonWorld world({"CURRENT_MONEY=30"});
    for (const char* button : {kPower, kSpeed, kEarning})
        EXPECT_EQ(world.SpriteOf(button), "Images/button_positive") << button;
    // Spending the 30 on one button leaves 0, so the other two must turn disabled without being
    // touched.
    world.Click(kEarning);
    for (const char* button : {kPower, kSpeed, kEarning})
        EXPECT_EQ(world.SpriteOf(button), "Images/button_negative") << button;
    // No click here: the change of money alone has to update the buttons. Power is still at level
    // 1 and costs 30; earning is now at level 2 and just affordable.
    world.Player().SetMoney(80);
    EXPECT_EQ(world.SpriteOf(kPower), "Images/button_positive");
    EXPECT_EQ(world.SpriteOf(kEarning), "Images/button_positive");  // level 2 costs 80
}

struct HintCase {
    const char* name;
    std::vector<std::string> prefs;
    bool hintShown;
    bool flagAfter;  // "IS_FIRST_LEVELUP_POWER" after the purchase
};

class PowerHint : public ::testing::TestWithParam<HintCase> {};

// The hint swaps two objects: it shows the slide text and hides the arrow. It needs the first play
// to be over and its own flag still set, and it clears the flag when it fires.
TEST_P(PowerHint, FiresOnceAndOnlyAfterTheFirstPlay) {
    const HintCase& c = GetParam();
    ButtonWorld world(c.prefs);
    const std::string slide = std::string(kCanvas) + "text_slide_down_to_shoot";
    const std::string arrow = std::string(kCanvas) + "power/tutorial_arrow";
    platform::GameObject& canvas = world.Object("TopDialog(Clone)/Canvas");
    EXPECT_FALSE(canvas.FindChild("text_slide_down_to_shoot")->ActiveSelf());
    EXPECT_TRUE(canvas.FindChild("power/tutorial_arrow")->ActiveSelf());
    world.Click(kPower);
    EXPECT_EQ(Need(canvas.FindChild("text_slide_down_to_shoot"), "the slide hint").ActiveSelf(), c.hintShown);
    EXPECT_EQ(Need(canvas.FindChild("power/tutorial_arrow"), "the tutorial arrow").ActiveSelf(),
              !c.hintShown);
    EXPECT_EQ(world.Count("tutorial_hint"), c.hintShown ? 1 : 0);
    EXPECT_EQ(EncryptedPrefs::LoadBool("IS_FIRST_LEVELUP_POWER", true), c.flagAfter);

    // The next purchase leaves both objects as they are.
    Need(canvas.FindChild("text_slide_down_to_shoot"), "the slide hint").SetActive(false);
    // 1000 covers both purchases, 30 and then 80, so this click buys again; the slide text, hidden
    // by hand just before, would reappear if the hint fired twice.
    world.Click(kPower);
    EXPECT_FALSE(canvas.FindChild("text_slide_down_to_shoot")->ActiveSelf());
    EXPECT_EQ(world.Count("tutorial_hint"), c.hintShown ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PowerHint,
    ::testing::Values(HintCase{"DuringTheFirstPlay", {"CURRENT_MONEY=1000"}, false, true},
                      HintCase{"AfterTheFirstPlay", {"CURRENT_MONEY=1000", "IS_FIRST_PLAY=False"}, true, false},
                      HintCase{"AlreadyShown",
                               {"CURRENT_MONEY=1000", "IS_FIRST_PLAY=False", "IS_FIRST_LEVELUP_POWER=False"},
                               false, false}),
    [](const ::testing::TestParamInfo<HintCase>& info) { return std::string(info.param.name); });

TEST(UpgradeButtons, TheHintSkipsMissingObjectsAndStillClearsItsFlag) {
    ButtonWorld world({"CURRENT_MONEY=1000", "IS_FIRST_PLAY=False"});
    platform::GameObject& canvas = world.Object("TopDialog(Clone)/Canvas");
    // Both objects are gone before the click, so the purchase must go through and the flag must
    // clear without them.
    world.engine->DestroyImmediate(Need(canvas.FindChild("text_slide_down_to_shoot"), "the slide hint"));
    world.engine->DestroyImmediate(Need(canvas.FindChild("power/tutorial_arrow"), "the tutorial arrow"));
    world.Click(kPower);
    EXPECT_EQ(Stored("POWER_LEVEL"), "2");
    EXPECT_FALSE(EncryptedPrefs::LoadBool("IS_FIRST_LEVELUP_POWER", true));
}

TEST(UpgradeButtons, TheTutorialFlagsAreReadFromTheStoreOnEveryCall) {
    ButtonWorld world;
    using Kelvra::Manager::TutorialManager;
    EXPECT_TRUE(TutorialManager::IsFirstPlay());
    EXPECT_FALSE(TutorialManager::IsSecondPlay());
    EXPECT_TRUE(TutorialManager::IsFirstLevelupPower());
    // Written straight to the store, past TutorialManager, so a value it kept from the calls above
    // would show up as a wrong answer below. Those calls also fix the defaults of an empty store:
    // first play and first power level-up true, second play false.
    EncryptedPrefs::SaveBool("IS_FIRST_PLAY", false);
    EncryptedPrefs::SaveBool("IS_SECOND_PLAY", true);
    EncryptedPrefs::SaveBool("IS_FIRST_LEVELUP_POWER", false);
    EXPECT_FALSE(TutorialManager::IsFirstPlay());
    EXPECT_TRUE(TutorialManager::IsSecondPlay());
    EXPECT_FALSE(TutorialManager::IsFirstLevelupPower());
}

}  // namespace
