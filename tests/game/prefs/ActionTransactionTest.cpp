// Each action of the player reaches the disk in one commit, even outside a frame's batch, so a kill
// keeps the whole action or none of it; its saves and events keep their order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AppUtil.h"
#include "Dialogs/DialogId.h"
#include "Manager/MoneyManager.h"
#include "UI/ButtonCollect.h"
#include "UI/ButtonResumeCollect.h"
#include "UI/ButtonUpgradePower.h"
#include "UI/ButtonVibration.h"
#include "game/buttons/ButtonWorld.h"

namespace {

using buttontest::ButtonWorld;

// One player action with the state it starts from. The preferences are loaded when the world is
// built, prepare then brings up what the action needs, and act is the only part whose saves are
// checked.
struct ActionCase {
    const char* name;
    std::vector<std::string> prefs;
    std::function<void(ButtonWorld&)> act;
    std::vector<std::string> saved;  // the keys saved, in order
    std::function<void(ButtonWorld&)> prepare = {};  // before the action, not counted
};

class ActionTransaction : public ::testing::TestWithParam<ActionCase> {};

// Proves the single commit by noting the store's commit count at each save. If the first save sees
// 5 commits, every listed save must also see 5, and the count must be above 5 once the action
// returns. No frame is run around the action here, so the batching has to come from the action
// itself.
TEST_P(ActionTransaction, SavesEveryKeyOfTheActionInOneCommit) {
    const ActionCase& c = GetParam();
    ButtonWorld world(c.prefs);
    // Runs before the sink is installed, so its saves are not recorded. The check is needed
    // because prepare is empty in many cases, and calling an empty std::function throws.
    if (c.prepare) c.prepare(world);
    const platform::PreferenceStore& store = platform::Device::Prefs();
    // Each save's event is written as it is made, with the commits made so far beside it.
    // and whether it is still waiting for the action's commit (a save committed on its own is not).
    std::vector<std::pair<std::string, std::uint64_t>> saves;
    // Filled in the same branch as saves, so index i in both describes the same save.
    std::vector<std::size_t> pending;
    // The sink runs while the action is still saving, which is the only time the counts are
    // meaningful. Read after the action, they would show the same final state for each key.
    platform::EventLog::SetSink([&](const std::string& line) {
        platform::Json event = platform::Json::parse(line);
        if (event.value("event", "") == "pref_saved") {
            saves.emplace_back(event.value("key", ""), store.CommitCount());
            pending.push_back(store.PendingCount());
        }
        // Passes the event on to the world's own list, which its event queries read. The move
        // comes last because the fields are read from the event above.
        world.events.push_back(std::move(event));
    });
    c.act(world);
    // The action's own saves come first; what follows it (the next scene's write-backs) may not.
    ASSERT_GE(saves.size(), c.saved.size());
    // Compares only as many saves as the case lists, by position. A key may therefore appear twice
    // in a list, and saves after the listed ones are not compared.
    for (std::size_t i = 0; i < c.saved.size(); ++i) {
        EXPECT_EQ(saves[i].first, c.saved[i]) << i;
        EXPECT_EQ(saves[i].second, saves[0].second) << c.saved[i] << " reached the disk before the action ended";
        // Equal commit counts alone could miss a save that was written straight to disk before its
        // event was logged. A pending count above zero shows that the store still holds changes to
        // commit.
        EXPECT_GT(pending[i], 0u) << c.saved[i] << " was committed on its own";
    }
    // Without this check an action that saved but never committed would pass the loop above.
    EXPECT_GT(store.CommitCount(), saves[0].second) << "the action's saves were committed";
}

// A dialog shown with an amount on offer; its collect button takes the amount when it is created.
void Offer(ButtonWorld& world, Kelvra::Dialogs::DialogId dialog, std::int64_t earnings, std::int64_t offline) {
    // Both counters are static, so both are written each time, with zero for the one not on offer.
    // The arguments 0 and 30 with ResumeDialog, for example, offer 30 offline and leave no run
    // earnings from before.
    Kelvra::Manager::MoneyManager::blockDestroyMoney = earnings;
    Kelvra::Manager::MoneyManager::offlineRewardMoney = offline;
    world.Dialogs().Show(dialog);
    world.Frames(1);
}

// Calls the button's handler directly instead of clicking. The component type is deduced from the
// member pointer, and the object at the path must carry that component, since the result is
// dereferenced unchecked.
template <class Button>
void Act(ButtonWorld& world, const char* path, void (Button::*action)()) {
    (world.Object(path).GetComponent<Button>()->*action)();
}

// A click as the player makes it.
void Act(ButtonWorld& world, const char* path) {
    world.Click(path);
}

// The lists give keys in the order they are saved, which is part of the check. Collecting from the
// result dialog starts with the play flags or the video key, while both resume dialog cases start
// with IS_BUTTON_TAP_TOP. The video upgrade saves that key twice, once before and once after
// TAPPED_VIDEO_BUTTON, and spends no money, so CURRENT_MONEY is not in its list.
INSTANTIATE_TEST_SUITE_P(
    Actions, ActionTransaction,
    ::testing::Values(ActionCase{"Upgrade",
                                 {"CURRENT_MONEY=1000"},
                                 [](ButtonWorld& w) {
                                     // The stored 1000 has to cover the price, otherwise there
                                     // would be no purchase and no level to save.
                                     Act(w, buttontest::kPower, &Kelvra::UI::ButtonUpgradePower::Levelup);
                                 },
                                 {"IS_BUTTON_TAP_TOP", "CURRENT_MONEY", "POWER_LEVEL"}},
                      ActionCase{
                          "FirstPowerUpgradeAfterTheFirstPlay",
                          {"CURRENT_MONEY=1000", "IS_FIRST_PLAY=False"},
                          [](ButtonWorld& w) {
                              // The same call as in the case above, but with the first play over:
                              // the upgrade then also saves IS_FIRST_LEVELUP_POWER, and in the
                              // same commit. A kill between the two would otherwise keep the level
                              // and lose the flag.
                              Act(w, buttontest::kPower, &Kelvra::UI::ButtonUpgradePower::Levelup);
                          },
                          {"IS_BUTTON_TAP_TOP", "CURRENT_MONEY", "POWER_LEVEL", "IS_FIRST_LEVELUP_POWER"}},
                      ActionCase{"VibrationToggle",
                                 {},
                                 [](ButtonWorld& w) {
                                     Act(w, buttontest::kVibration, &Kelvra::UI::ButtonVibration::OnClick);
                                 },
                                 {"IS_BUTTON_TAP_TOP", "KEY_ISVIBRATION"}},
                      ActionCase{"WonRunsEnd",
                                 {},
                                 [](ButtonWorld& w) {
                                     // The outcome must be set before EndGame, which picks its
                                     // saves by it: a won run also saves LEVEL_COUNT, after
                                     // PLAY_COUNT.
                                     AppUtil::IS_PLAYER_WON = true;
                                     w.Runner()->EndGame();
                                 },
                                 {"PLAY_COUNT", "LEVEL_COUNT"}},
                      ActionCase{"LostRunsEnd",
                                 {},
                                 [](ButtonWorld& w) {
                                     // Set explicitly although a loss may look like the default,
                                     // so the case does not depend on what the shared flag held
                                     // before.
                                     AppUtil::IS_PLAYER_WON = false;
                                     w.Runner()->EndGame();
                                 },
                                 {"PLAY_COUNT"}},
                      ActionCase{"FirstCollectOfARunsEarnings",
                                 {},
                                 [](ButtonWorld& w) { Act(w, "ResultDialog(Clone)/Canvas/button_collect"); },
                                 {"IS_FIRST_PLAY", "IS_SECOND_PLAY", "CURRENT_MONEY"},
                                 [](ButtonWorld& w) { Offer(w, Kelvra::Dialogs::DialogId::ResultDialog, 40, 0); }},
                      ActionCase{"VideoUpgradeGrantedAtOnce",
                                 {"CURRENT_MONEY=0"},
                                 [](ButtonWorld& w) { Act(w, "TopDialog(Clone)/Canvas/power/button_upgrade_video_power"); },
                                 {"IS_BUTTON_TAP_TOP", "TAPPED_VIDEO_BUTTON", "IS_BUTTON_TAP_TOP", "POWER_LEVEL"}},
                      ActionCase{"VideoCollectOfARunsEarnings",
                                 {"IS_FIRST_PLAY=False"},
                                 [](ButtonWorld& w) { Act(w, "ResultDialog(Clone)/Canvas/button_video"); },
                                 {"TAPPED_VIDEO_BUTTON", "CURRENT_MONEY"},
                                 [](ButtonWorld& w) { Offer(w, Kelvra::Dialogs::DialogId::ResultDialog, 40, 0); }},
                      ActionCase{"VideoCollectOfTheOfflineReward",
                                 {"IS_FIRST_PLAY=False", "IS_FIRST_LEVELUP_POWER=False"},
                                 [](ButtonWorld& w) { Act(w, "ResumeDialog(Clone)/Canvas/button_video"); },
                                 {"IS_BUTTON_TAP_TOP", "TAPPED_VIDEO_BUTTON", "CURRENT_MONEY"},
                                 [](ButtonWorld& w) { Offer(w, Kelvra::Dialogs::DialogId::ResumeDialog, 0, 30); }},
                      ActionCase{"CollectOfTheOfflineReward",
                                 {"IS_FIRST_PLAY=False", "IS_FIRST_LEVELUP_POWER=False"},
                                 [](ButtonWorld& w) { Act(w, "ResumeDialog(Clone)/Canvas/button_collect"); },
                                 {"IS_BUTTON_TAP_TOP", "CURRENT_MONEY"},
                                 [](ButtonWorld& w) { Offer(w, Kelvra::Dialogs::DialogId::ResumeDialog, 0, 30); }}),
    [](const ::testing::TestParamInfo<ActionCase>& info) { return std::string(info.param.name); });

}  // namespace
