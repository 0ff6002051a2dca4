/*
 * Gives one free level of a stat for a tap on a video upgrade button. OnClick stores the tap, then
 * either asks the ad manager for a rewarded advert and returns without a level, or calls Grant at
 * once. Grant groups the saves, runs Levelup and logs whether a level was given. Levelup works
 * through the virtual Level and SetLevel, so a subclass only picks the stat, the paired button and
 * the effects.
 */
#include "UI/ButtonUpgradeVideo.h"

#include <string>

#include "EncryptedPrefs.h"
#include "Extensions/ButtonExtensions.h"
#include "Manager/AdManager.h"
#include "Manager/PlayerDataManager.h"
#include "Model/Player.h"
#include "UI/ButtonUpgradeSpeed.h"
#include "Util/Constants.h"
#include "Util/Datas.h"
#include "Vibration.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/ParticleEffect.h"

namespace Kelvra::UI {
namespace {

using Util::Constants::KEY;

// Null when there is no data manager or no player record, so callers must test the result before
// reading a level.
Model::Player* CurrentPlayer() {
    Manager::PlayerDataManager* data = Manager::PlayerDataManager::Instance();
    return data ? data->player.Get() : nullptr;
}

}  // namespace

void ButtonUpgradeVideo::OnCreate() {
    ButtonBase::OnCreate();
    // The press callback keeps a handle instead of the raw pointer, so a press after this
    // component is gone finds null and does nothing.
    const platform::Handle<ButtonUpgradeVideo> self(this);
    if (platform::Button* control = button.Get())
        Extensions::ButtonExtensions::OnOneClick(*control, [self] {
            if (auto* live = self.Get()) live->OnClick();
        });
}

void ButtonUpgradeVideo::OnClick() {
    if (Manager::AdManager::IsAdvertShowing()) return;  // the advert on screen owns every press
    // The tap guard, the tapped button and (without an advert) the level are one save.
    const EncryptedPrefs::Transaction transaction;
    // Stored before the choice below, so both the advert path and the direct path leave the same
    // record of the tap.
    EncryptedPrefs::SaveBool(KEY::IS_BUTTON_TAP_TOP, true);
    EncryptedPrefs::SaveString(KEY::TAPPED_VIDEO_BUTTON, ButtonName());
    const Model::Player* player = CurrentPlayer();
    // Nobody watches an advert for a level that cannot be given.
    const bool grantable = player && Level(*player) <= LAST_BUYABLE_LEVEL && Util::Parameter::Datas::ParameterTableUsable();
    Manager::AdManager* adverts = Manager::AdManager::Instance();
    // A level that cannot be given skips the advert and still goes to Grant, which then logs
    // "granted" as false.
    if (grantable && adverts && adverts->IsRewardedAdReady()) {
        adverts->ShowRewardedAd(ButtonName());
        return;
    }
    Grant("direct");
}

bool ButtonUpgradeVideo::Grant(std::string_view via) {
    const EncryptedPrefs::Transaction transaction;
    Model::Player* player = CurrentPlayer();
    // Must be worked out before Levelup changes the level. From 998 the level becomes 999, and
    // asking afterwards would report false for a level that was given.
    const bool granted = player && Level(*player) <= LAST_BUYABLE_LEVEL && Util::Parameter::Datas::ParameterTableUsable();
    Levelup();
    platform::EventLog::Emit("video_grant", [&] {
        return platform::Json{{"button", std::string(ButtonName())}, {"via", std::string(via)}, {"granted", granted}};
    });
    return granted;
}

void ButtonUpgradeVideo::Levelup() {
    // Set here again because Levelup is public and can run without OnClick or Grant before it.
    EncryptedPrefs::SaveBool(KEY::IS_BUTTON_TAP_TOP, true);
    Model::Player* player = CurrentPlayer();
    if (!player) {
        platform::Log::Error("'{}' finds no player record; nothing is granted", gameObject().Path());
        return;
    }
    const std::int32_t level = Level(*player);
    // Levels are not given while the price table that ranks them did not load.
    if (level > LAST_BUYABLE_LEVEL || !Util::Parameter::Datas::ParameterTableUsable()) return;
    // The particle and the vibration are extras: without them the level is still given.
    if (platform::GameObject* particle = platform::Find(ParticleName()))
        if (auto* effect = particle->GetComponent<platform::ParticleEffect>()) effect->Play();
    if (Vibration::CanVibrate()) Vibration::Vibrate(VIBRATION_MILLISECONDS);
    // AfterLevelup has to follow SetLevel, as the speed button's version shows the HP from the
    // updated record.
    SetLevel(*player, level + 1);
    AfterLevelup(*player);
    // The offer is used: the paid button takes its place for the rest of this dialog's life.
    if (platform::GameObject* paired = PairedButton()) paired->SetActive(true);
    gameObject().SetActive(false);
}

std::int32_t ButtonUpgradeVideoPower::Level(const Model::Player& player) const {
    return player.LevelPower();
}
void ButtonUpgradeVideoPower::SetLevel(Model::Player& player, std::int32_t level) const {
    player.SetLevelPower(level);
}

// Level and SetLevel must name the same stat, since Levelup writes back the value it read plus
// one.
std::int32_t ButtonUpgradeVideoSpeed::Level(const Model::Player& player) const {
    return player.LevelHp();
}
void ButtonUpgradeVideoSpeed::SetLevel(Model::Player& player, std::int32_t level) const {
    player.SetLevelHp(level);
}
void ButtonUpgradeVideoSpeed::AfterLevelup(Model::Player& player) {
    ButtonUpgradeSpeed::ShowCurrentPlayerHp(player);
}

std::int32_t ButtonUpgradeVideoEarning::Level(const Model::Player& player) const {
    return player.LevelEarning();
}
void ButtonUpgradeVideoEarning::SetLevel(Model::Player& player, std::int32_t level) const {
    player.SetLevelEarning(level);
}

}  // namespace Kelvra::UI
