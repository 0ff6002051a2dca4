#pragma once

#include "UI/ButtonVideoCollectBase.h"

namespace Kelvra::UI {

// The resume dialog's video button: three times the offline reward for watching an advert (at once
// when none is ready or there is nothing to multiply); the top dialog stays.
class ButtonVideResumeCollect : public ButtonVideoCollectBase {
public:
    static constexpr std::int64_t MULTIPLIER = 3;

    template <class B>
    static void Reflect(B& type) {
        ReflectCollect<ButtonVideResumeCollect>(type);
    }

    void GetMoney() override;

protected:
    std::int64_t TakeAmount() const override;
    void OnClick() override;
    std::string_view ButtonName() const override { return "ButtonVideResumeCollect"; }
};

}  // namespace Kelvra::UI
