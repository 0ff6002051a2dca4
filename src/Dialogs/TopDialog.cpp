/*
 * Binds the four labels to the player record. Creation looks up the money label, then subscribes
 * one handler to each observed value; a handler formats the new value and writes it to its label.
 * Without a player record no subscription is made.
 */
#include "Dialogs/TopDialog.h"

#include "Manager/PlayerDataManager.h"
#include "Model/Player.h"
#include "Util/Datas.h"
#include "Util/NumberFormat.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace Kelvra::Dialogs {
namespace {

using Util::NumberFormat;
using Util::Parameter::Datas;

void SetLabel(const platform::Handle<platform::Text>& label, std::string text) {
    if (platform::Text* live = label.Get()) live->SetText(std::move(text));
}

}  // namespace

void TopDialog::OnCreate() {
    // The money label is looked up in the scene by name; if that finds no text, currentMoney keeps
    // the handle it already had.
    if (platform::GameObject* money = platform::Find(MONEY_LABEL))
        if (auto* label = money->GetComponent<platform::Text>()) currentMoney = platform::Handle<platform::Text>(label);

    Manager::PlayerDataManager* data = Manager::PlayerDataManager::Instance();
    Model::Player* player = data ? data->player.Get() : nullptr;
    if (!player) {
        platform::Log::Error("the top dialog finds no player record; its values stay blank");
        return;
    }
    // The handlers capture a handle instead of this, so a value that arrives once the dialog is
    // gone finds no live object and is ignored.
    const platform::Handle<TopDialog> self(this);
    player->ObservableMoney()
        .Subscribe([self](const std::int64_t& money) {
            if (auto* live = self.Get()) live->UpdateMoney(money);
        })
        .AddTo(gameObject());
    player->ObservableLevelPower()
        .Subscribe([self](const std::int32_t& level) {
            if (auto* live = self.Get()) live->UpdateLevelBall(level);
        })
        .AddTo(gameObject());
    player->ObservableLevelHp()
        .Subscribe([self](const std::int32_t& level) {
            if (auto* live = self.Get()) live->UpdateLevelHp(level);
        })
        .AddTo(gameObject());
    player->ObservableLevelEarning()
        .Subscribe([self](const std::int32_t& level) {
            if (auto* live = self.Get()) live->UpdateLevelEarning(level);
        })
        .AddTo(gameObject());
}

void TopDialog::UpdateMoney(std::int64_t money) {
    SetLabel(currentMoney, "$" + NumberFormat::Grouped(money));
}

void TopDialog::UpdateLevelBall(std::int32_t level) {
    SetLabel(textPowerLevel, NumberFormat::Grouped(Datas::GetPower(level)));
}

// The speed label shows the HP value that belongs to the HP level, not the level number itself.
void TopDialog::UpdateLevelHp(std::int32_t level) {
    SetLabel(textSpeedLevel, NumberFormat::Grouped(Datas::GetHp(level)));
}

void TopDialog::UpdateLevelEarning(std::int32_t level) {
    SetLabel(textEarningLevel, NumberFormat::General(Datas::GetOfflineReward(level)) + "/m");
}

}  // namespace Kelvra::Dialogs
