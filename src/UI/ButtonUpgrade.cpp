/*
 * Runs an upgrade button from display to purchase. On creation it subscribes to the player's money
 * and to its own stat's level, and registers the click. A purchase does not redraw the button
 * itself: it sets money and level on the player, and the notifications bring the cost label and
 * images up to date. Derived buttons supply the stat, the names and any extra step through virtual
 * methods.
 */
#include "UI/ButtonUpgrade.h"

#include <string>

#include "EncryptedPrefs.h"
#include "Extensions/ButtonExtensions.h"
#include "Manager/PlayerDataManager.h"
#include "Model/Player.h"
#include "Util/Constants.h"
#include "Util/Datas.h"
#include "Util/NumberFormat.h"
#include "Util/TextEx.h"
#include "Vibration.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/ParticleEffect.h"

namespace Kelvra::UI {
namespace {

using Util::Constants::IMAGE_NAME;
using Util::Constants::KEY;
using Util::Parameter::Datas;

constexpr float kAffordableAlpha = 1.0f;
constexpr float kNotAffordableAlpha = 0.6f;

// Looked up again on each call and null when either the manager or its record is missing, so
// callers must check the result.
Model::Player* CurrentPlayer() {
    Manager::PlayerDataManager* data = Manager::PlayerDataManager::Instance();
    return data ? data->player.Get() : nullptr;
}

}  // namespace

void ButtonUpgrade::OnCreate() {
    // The base step finds the button control, which the click registration below needs.
    ButtonBase::OnCreate();
    // The callbacks hold this handle instead of a raw pointer and check it on each call, so one
    // that fires after the button is gone does nothing.
    const platform::Handle<ButtonUpgrade> self(this);
    if (Model::Player* player = CurrentPlayer()) {
        player->ObservableMoney()
            .Subscribe([self](const std::int64_t&) {
                if (auto* live = self.Get()) live->UpdateDisabuleButton();
            })
            .AddTo(gameObject());
        // A level change moves the price, so both label and look are refreshed; a money change
        // above affects only the look.
        ObservableLevel(*player)
            .Subscribe([self](const std::int32_t&) {
                if (auto* live = self.Get()) {
                    live->UpdateTextCost();
                    live->UpdateDisabuleButton();
                }
            })
            .AddTo(gameObject());
    } else {
        platform::Log::Error("'{}' finds no player record; it shows no cost", gameObject().Path());
    }
    if (platform::Button* control = button.Get())
        Extensions::ButtonExtensions::OnOneClick(*control, [self] {
            if (auto* live = self.Get()) live->Levelup();
        });
}

void ButtonUpgrade::UpdateTextCost() {
    platform::Text* label = textCost.Get();
    const Model::Player* player = CurrentPlayer();
    if (!label || !player) return;
    // Without a usable price table there is no price to show.
    label->SetText(Datas::ParameterTableUsable() ? "$" + Util::NumberFormat::Grouped(Datas::GetCost(Level(*player)))
                                                 : std::string("-"));
}

void ButtonUpgrade::UpdateDisabuleButton() {
    const Model::Player* player = CurrentPlayer();
    if (!player) return;
    const std::int32_t level = Level(*player);
    // The level limit applies however much money there is: at 998 the last purchase is still
    // possible, at 999 the button stays in its off look.
    const bool affordable = player->IsOverCost(level) && level <= LAST_BUYABLE_LEVEL;
    if (platform::Image* common = buttonCommon.Get())
        common->SetSprite(std::string(affordable ? IMAGE_NAME::COMMON_BUTTON_ON : IMAGE_NAME::COMMON_BUTTON_OFF));
    if (platform::Image* icon = buttonUpgrade.Get())
        icon->SetSprite(std::string(affordable ? IMAGE_NAME::UPGRADE_ON : IMAGE_NAME::UPGRADE_OFF));
    if (platform::Text* label = textCost.Get())
        Util::TextEx::SetTextAlpha(*label, affordable ? kAffordableAlpha : kNotAffordableAlpha);
}

// Buys one level or refuses with a logged reason. The tap guard is set before the checks, so a
// refused click sets it too.
void ButtonUpgrade::Levelup() {
    // The tap guard, the money and the level (and a first upgrade's tutorial flag) are one save.
    const EncryptedPrefs::Transaction transaction;
    // Every click sets the tap guard, so the touch that pressed the button does not also start the run.
    EncryptedPrefs::SaveBool(KEY::IS_BUTTON_TAP_TOP, true);
    Model::Player* player = CurrentPlayer();
    if (!player) {
        platform::Log::Error("'{}' finds no player record; nothing is bought", gameObject().Path());
        return;
    }
    const std::int32_t level = Level(*player);
    const bool atMaximum = level > LAST_BUYABLE_LEVEL;
    if (atMaximum || !player->IsOverCost(level)) {
        // The maximum is reported ahead of the other reasons. An unusable price table is told
        // apart from a real lack of money.
        const char* reason = atMaximum ? "max" : Datas::ParameterTableUsable() ? "cost" : "table";
        platform::EventLog::Emit("upgrade_refused", [&] {
            return platform::Json{{"button", std::string(ButtonName())}, {"level", level}, {"reason", reason}};
        });
        return;
    }
    // The effect is optional: a missing object or component does not stop the purchase.
    if (platform::GameObject* particle = platform::Find(ParticleName())) {
        if (auto* effect = particle->GetComponent<platform::ParticleEffect>()) effect->Play();
    }
    Vibrate();
    // The price belongs to the level being left, so it is read before the level changes: going
    // from 5 to 6 costs GetCost(5).
    const std::int64_t cost = Datas::GetCost(level);
    // The money first: its subscribers refresh every button's look before this level changes.
    player->SetMoney(player->Money() - cost);
    // This second refresh settles the look. With 100 money and costs of 40 now and 70 next, the
    // money change compares 60 with 40 and shows the button on; the level change then compares 60
    // with 70 and turns it off.
    SetLevel(*player, level + 1);
    platform::EventLog::Emit("upgrade", [&] {
        return platform::Json{{"button", std::string(ButtonName())}, {"key", std::string(LevelKey())}, {"level", level + 1}, {"cost", cost}};
    });
    // Runs while the transaction is still open, so what a derived button saves here joins the same
    // save.
    AfterLevelup(*player);
}

void ButtonUpgrade::Vibrate() {
    if (Vibration::CanVibrate()) Vibration::Vibrate(VIBRATION_MILLISECONDS);
}

}  // namespace Kelvra::UI
