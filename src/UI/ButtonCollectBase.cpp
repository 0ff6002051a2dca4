/*
 * Carries a reward from the moment its button is created to the click that pays it. OnCreate asks
 * the derived class for the amount, keeps it in coin and shows it; a click then runs the derived
 * OnClick, which combines the helpers here as its dialog needs. PayOut and ShowRewardedAdvert both
 * rely on coin, so they make sense only after OnCreate.
 */
#include "UI/ButtonCollectBase.h"

#include <limits>

#include "EncryptedPrefs.h"
#include "Extensions/ButtonExtensions.h"
#include "Manager/AdManager.h"
#include "Manager/DialogManager.h"
#include "Manager/PlayerDataManager.h"
#include "Manager/SceneManager.h"
#include "Manager/TutorialManager.h"
#include "Model/Player.h"
#include "UI/RewardText.h"
#include "Util/Constants.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace Kelvra::UI {

using Util::Constants::KEY;

void ButtonCollectBase::OnCreate() {
    // Must come first, since it fills the button handle used below.
    ButtonBase::OnCreate();
    coin = TakeAmount();
    if (platform::Text* label = gotRewards.Get())
        RewardText::Show(*label, gotRewardsKey, coin);
    else
        platform::Log::Warn("'{}' has no reward label; the amount is not shown", gameObject().Path());
    // The click handler keeps a handle instead of this, so a click after the component is gone
    // finds null and does nothing.
    const platform::Handle<ButtonCollectBase> self(this);
    if (platform::Button* control = button.Get())
        Extensions::ButtonExtensions::OnOneClick(*control, [self] {
            if (auto* live = self.Get()) live->OnClick();
        });
}

// Meant to run once per click: coin keeps its value afterwards, and clearing the source counter is
// left to the derived button.
void ButtonCollectBase::PayOut() {
    Manager::PlayerDataManager* data = Manager::PlayerDataManager::Instance();
    Model::Player* player = data ? data->player.Get() : nullptr;
    if (!player) {
        platform::Log::Error("'{}' finds no player record; {} is not paid", gameObject().Path(), coin);
        return;
    }
    const std::int64_t money = player->Money();
    // The room left below the 64-bit maximum. With money 10 short of it and a coin of 50, just 10
    // are added. Negative money counts as 0 here, because subtracting it would overflow.
    const std::int64_t room = std::numeric_limits<std::int64_t>::max() - std::max<std::int64_t>(money, 0);
    player->SetMoney(money + std::min(coin, room));
    platform::EventLog::Emit("collected", [&] {
        return platform::Json{{"button", std::string(ButtonName())}, {"amount", coin}};
    });
}

std::int64_t ButtonCollectBase::Multiplied(std::int64_t amount, std::int64_t multiplier) {
    if (amount <= 0) return 0;
    // Dividing avoids the overflow that a trial multiplication would cause. With multiplier 3,
    // amounts above 3074457345618258602 give the maximum. The multiplier must be positive, as 0
    // would divide by zero.
    if (amount > std::numeric_limits<std::int64_t>::max() / multiplier) return std::numeric_limits<std::int64_t>::max();
    return amount * multiplier;
}

void ButtonCollectBase::LogGrant(std::string_view via) const {
    platform::EventLog::Emit("video_grant", [&] {
        return platform::Json{{"button", std::string(ButtonName())}, {"via", std::string(via)}, {"granted", true}};
    });
}

void ButtonCollectBase::EndFirstPlay() {
    // Outside the first play nothing is written, so later collects do not set the second-play flag
    // again.
    if (!Manager::TutorialManager::IsFirstPlay()) return;
    EncryptedPrefs::SaveBool(KEY::IS_FIRST_PLAY, false);
    EncryptedPrefs::SaveBool(KEY::IS_SECOND_PLAY, true);
}

void ButtonCollectBase::SetTapGuard() {
    EncryptedPrefs::SaveBool(KEY::IS_BUTTON_TAP_TOP, true);
}

bool ButtonCollectBase::ShowRewardedAdvert() const {
    // Saved before the checks, so the tapped button is noted even when no advert is shown.
    EncryptedPrefs::SaveString(KEY::TAPPED_VIDEO_BUTTON, ButtonName());
    Manager::AdManager* adverts = Manager::AdManager::Instance();
    if (coin <= 0 || !adverts || !adverts->IsRewardedAdReady()) return false;
    adverts->ShowRewardedAd(ButtonName());
    return true;
}

void ButtonCollectBase::CloseResultAndStartNextRun() {
    // Without a dialog manager there is nothing to hide, but the scene is still loaded.
    if (Manager::DialogManager* dialogs = Manager::DialogManager::Instance())
        dialogs->Hide(Dialogs::DialogId::ResultDialog);
    Manager::SceneManager::Load(std::string(Manager::SceneManager::MAIN_SCENE));
}

}  // namespace Kelvra::UI
