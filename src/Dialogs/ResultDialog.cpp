#include "Dialogs/ResultDialog.h"

#include "AppUtil.h"
#include "EncryptedPrefs.h"
#include "Localize.h"
#include "Manager/MoneyManager.h"
#include "Manager/TutorialManager.h"
#include "Util/Constants.h"
#include "Util/NumberFormat.h"
#include "platform/core/Engine.h"
#include "platform/scene/ParticleEffect.h"

namespace Kelvra::Dialogs {

using Util::Constants::KEY;

constexpr float kShowerDistance = 7.0f;
constexpr float kShowerHeight = 2.5f;

void ResultDialog::OnCreate() {
    if (platform::Text* label = gotRewards.Get())
        label->SetText("◆ " + Util::NumberFormat::Grouped(Manager::MoneyManager::blockDestroyMoney));

    const bool won = AppUtil::IS_PLAYER_WON;
    if (won) {
        // The dialog's own effect first; one elsewhere in the scene does as well.
        platform::GameObject* shower = gameObject().FindChild(SHOWER_EFFECT);
        if (!shower) shower = platform::Find(SHOWER_EFFECT);
        if (auto* effect = shower ? shower->GetComponent<platform::ParticleEffect>() : nullptr) {
            // The dialog's own shower falls in front of the camera, wherever the run ended.
            if (shower->Parent() == &gameObject())
                if (platform::GameObject* camera = platform::Find("Main Camera"))
                    shower->transform().SetPosition(camera->transform().Position() +
                                                    camera->transform().Forward() * kShowerDistance +
                                                    platform::Vec3(0, kShowerHeight, 0));
            effect->Play();
        }
    }
    if (platform::Text* label = result.Get())
        label->SetText(won ? Localize::Instance().Get("level-clear") : Localize::Instance().Get("failed"));

    if (!Manager::TutorialManager::IsFirstPlay() && Manager::TutorialManager::IsSecondPlay())
        EncryptedPrefs::SaveBool(KEY::IS_SECOND_PLAY, false);  // the second play has now ended
}

}  // namespace Kelvra::Dialogs
