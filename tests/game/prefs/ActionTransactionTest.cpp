// Each action of the player reaches the disk in one commit, even outside a frame's batch, so a kill
// keeps the whole action or none of it; its saves and events keep their order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AppUtil.h"
#include "UI/ButtonUpgradePower.h"
#include "UI/ButtonVibration.h"
#include "game/buttons/ButtonWorld.h"

namespace {

using buttontest::ButtonWorld;

struct ActionCase {
    const char* name;
    std::vector<std::string> prefs;
    std::function<void(ButtonWorld&)> act;
    std::vector<std::string> saved;  // the keys saved, in order
};

class ActionTransaction : public ::testing::TestWithParam<ActionCase> {};

TEST_P(ActionTransaction, SavesEveryKeyOfTheActionInOneCommit) {
    const ActionCase& c = GetParam();
    ButtonWorld world(c.prefs);
    const platform::PreferenceStore& store = platform::Device::Prefs();
    const std::uint64_t commits = store.CommitCount();
    const std::size_t from = world.events.size();
    c.act(world);
    std::vector<std::string> saved;
    for (std::size_t i = from; i < world.events.size(); ++i)
        if (world.events[i].value("event", "") == "pref_saved") saved.push_back(world.events[i].value("key", ""));
    EXPECT_EQ(saved, c.saved);
    EXPECT_EQ(store.CommitCount(), commits + 1);
}

template <class Button>
void Act(ButtonWorld& world, const char* path, void (Button::*action)()) {
    (world.Object(path).GetComponent<Button>()->*action)();
}

INSTANTIATE_TEST_SUITE_P(
    Actions, ActionTransaction,
    ::testing::Values(
        ActionCase{"Upgrade",
                   {"CURRENT_MONEY=1000"},
                   [](ButtonWorld& w) {
                       Act(w, buttontest::kPower, &Kelvra::UI::ButtonUpgradePower::Levelup);
                   },
                   {"IS_BUTTON_TAP_TOP", "CURRENT_MONEY", "POWER_LEVEL"}},
        ActionCase{"FirstPowerUpgradeAfterTheFirstPlay",
                   {"CURRENT_MONEY=1000", "IS_FIRST_PLAY=False"},
                   [](ButtonWorld& w) {
                       Act(w, buttontest::kPower, &Kelvra::UI::ButtonUpgradePower::Levelup);
                   },
                   {"IS_BUTTON_TAP_TOP", "CURRENT_MONEY", "POWER_LEVEL", "IS_FIRST_LEVELUP_POWER"}},
        ActionCase{"VibrationToggle",
                   {},
                   [](ButtonWorld& w) { Act(w, buttontest::kVibration, &Kelvra::UI::ButtonVibration::OnClick); },
                   {"IS_BUTTON_TAP_TOP", "KEY_ISVIBRATION"}},
        ActionCase{"WonRunsEnd",
                   {},
                   [](ButtonWorld& w) {
                       AppUtil::IS_PLAYER_WON = true;
                       w.Runner()->EndGame();
                   },
                   {"PLAY_COUNT", "LEVEL_COUNT"}},
        ActionCase{"LostRunsEnd",
                   {},
                   [](ButtonWorld& w) {
                       AppUtil::IS_PLAYER_WON = false;
                       w.Runner()->EndGame();
                   },
                   {"PLAY_COUNT"}}),
    [](const ::testing::TestParamInfo<ActionCase>& info) { return std::string(info.param.name); });

}  // namespace
