/*
 * Checks the texts that dialogs show, by starting an economy world from chosen player values and
 * reading the text objects by path. Money and upgrade values must follow the player record while
 * the dialog is open. The result and resume dialogs take their words from the current language and
 * their amounts from static money fields, so those are set before the dialog is shown and the
 * shared language state is put back afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "AppUtil.h"
#include "Dialogs/ResultDialog.h"
#include "Localize.h"
#include "UI/RewardText.h"
#include "game/economy/EconomyWorld.h"
#include "platform/scene/ParticleEffect.h"

namespace {

using economytest::EconomyWorld;
using Kelvra::Dialogs::DialogId;
using Kelvra::Manager::MoneyManager;
using Kelvra::UI::RewardText;

// The tests read below this path without calling Show, so they rely on the world having TopDialog
// open from the start.
const std::string kTop = "TopDialog(Clone)/Canvas/";

struct MoneyCase {
    const char* money;
    const char* shown;
};

class TopDialogMoney : public ::testing::TestWithParam<MoneyCase> {};

TEST_P(TopDialogMoney, ShowsTheMoneyWithDigitGrouping) {
    EconomyWorld world({std::string("CURRENT_MONEY=") + GetParam().money});
    EXPECT_EQ(world.TextOf(kTop + "curent_money"), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, TopDialogMoney,
                         ::testing::Values(MoneyCase{"0", "$0"}, MoneyCase{"1234567", "$1,234,567"}));

TEST(TopDialog, ShowsTheThreeValuesAndFollowsThePlayerRecordWhileOpen) {
    EconomyWorld world({"CURRENT_MONEY=1000", "EARNING_LEVEL=2"});
    EXPECT_EQ(world.TextOf(kTop + "power/text_value"), "24") << "the power of level 1 (the tables' next row)";
    EXPECT_EQ(world.TextOf(kTop + "speed/text_value"), "222");
    EXPECT_EQ(world.TextOf(kTop + "earning/text_value"), "1.25/m");
    world.Click(kTop + "earning/button_upgrade_earning");
    EXPECT_EQ(world.TextOf(kTop + "earning/text_value"), "1.54/m");
    // The upgrade costs 80 of the 1000, and both the money and the earning text change without the
    // dialog being reopened.
    EXPECT_EQ(world.TextOf(kTop + "curent_money"), "$920") << "1000 less the cost of level 2";
    // Sets the level on the record itself, with no button involved, so the text must follow the
    // record and not the click.
    world.Player().SetLevelPower(3);
    EXPECT_EQ(world.TextOf(kTop + "power/text_value"), "57");
}

struct OutcomeCase {
    const char* name;
    bool won;
    const char* language;
    const char* outcome;
};

class ResultOutcome : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(ResultOutcome, ShowsTheLocalizedOutcomeAndTheShowerOnlyOnAWin) {
    const OutcomeCase& c = GetParam();
    EconomyWorld world;
    Localize::Instance().SetLanguage(c.language);
    AppUtil::IS_PLAYER_WON = c.won;
    // This amount is static and may still hold what an earlier test left; the "◆ 0" below needs it
    // to be zero before the dialog opens.
    MoneyManager::blockDestroyMoney = 0;
    platform::GameObject* dialog = world.Dialogs().Show(DialogId::ResultDialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(world.TextOf("ResultDialog(Clone)/Canvas/result"), c.outcome);
    EXPECT_EQ(world.TextOf("ResultDialog(Clone)/Canvas/got_rewards"), "◆ 0");
    auto& shower = Need(Need(dialog->FindChild(Kelvra::Dialogs::ResultDialog::SHOWER_EFFECT), "the shower")
                            .GetComponent<platform::ParticleEffect>(),
                        "the shower's effect");
    EXPECT_EQ(shower.IsPlaying(), c.won);
    // The language belongs to a shared instance, so without this the Japanese case would carry
    // over into later tests.
    Localize::Instance().SetLanguage("en");
}

INSTANTIATE_TEST_SUITE_P(Cases, ResultOutcome,
                         ::testing::Values(OutcomeCase{"Won", true, "en", "Level Clear!"},
                                           OutcomeCase{"Lost", false, "en", "Failed"},
                                           OutcomeCase{"WonInJapanese", true, "ja", "レベルクリア！"}),
                         [](const ::testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

TEST(RewardText, ReplacesEveryPlaceholderAndLeavesOtherTextsAlone) {
    // The dollar sign stands outside the placeholder and stays, so the same amount appears once
    // with it and once without.
    EXPECT_EQ(RewardText::Replace("you earned ${earned-coin}! ({earned-coin})", 2500), "you earned $2,500! (2,500)");
    EXPECT_EQ(RewardText::Replace("no amount here", 2500), "no amount here");
    EXPECT_EQ(RewardText::Replace("{earned-coin}{earned-coin}", 0), "00");
}

TEST(ResumeDialog, AMissingKeyShowsTheKeyItself) {
    EconomyWorld world;
    // The dictionary now holds only "other", so looking up "earned-rewards-offline" fails and the
    // key is shown. It contains no placeholder, so the 2500 set below does not appear.
    Localize::Instance().LoadDictionaryFromText("Key\ten\nother\tx\n");
    MoneyManager::offlineRewardMoney = 2500;
    world.Dialogs().Show(DialogId::ResumeDialog);
    EXPECT_EQ(world.TextOf("ResumeDialog(Clone)/Canvas/got_rewards"), "earned-rewards-offline");
    // Drops the one-entry dictionary so that later tests do not run with it.
    Localize::ResetForTests();
}

}  // namespace
