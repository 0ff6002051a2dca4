#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

namespace Kelvra::Dialogs {

// The screen before a run: the player's money and the power, speed and earning values, kept in step
// with the player record for as long as the dialog is open.
class TopDialog : public platform::Component {
public:
    static constexpr const char* MONEY_LABEL = "curent_money";

    platform::Handle<platform::Text> currentMoney;
    platform::Handle<platform::Text> textPowerLevel;
    platform::Handle<platform::Text> textSpeedLevel;
    platform::Handle<platform::Text> textEarningLevel;

    template <class B>
    static void Reflect(B& type) {
        type.Field("currentMoney", &TopDialog::currentMoney);
        type.Field("textPowerLevel", &TopDialog::textPowerLevel);
        type.Field("textSpeedLevel", &TopDialog::textSpeedLevel);
        type.Field("textEarningLevel", &TopDialog::textEarningLevel);
    }

    void OnCreate() override;

    // "$12,345"
    void UpdateMoney(std::int64_t money);
    // The power of that power level, "{0:#,0}".
    void UpdateLevelBall(std::int32_t level);
    // The HP of that HP level, "{0:#,0}".
    void UpdateLevelHp(std::int32_t level);
    // The offline reward per minute of that earning level, "1.5/m".
    void UpdateLevelEarning(std::int32_t level);
};

}  // namespace Kelvra::Dialogs
