#pragma once

#include "UI/ButtonVideoCollectBase.h"

namespace Kelvra::UI {

// The result dialog's video button: five times the run's earnings for watching an advert (at once when
// none is ready or there is nothing to multiply), then the next run.
class ButtonVideoCollect : public ButtonVideoCollectBase {
public:
    static constexpr std::int64_t MULTIPLIER = 5;

    template <class B>
    static void Reflect(B& type) {
        ReflectCollect<ButtonVideoCollect>(type);
    }

    void GetMoney() override;

protected:
    std::int64_t TakeAmount() const override;
    void OnClick() override;
    std::string_view ButtonName() const override { return "ButtonVideoCollect"; }
};

}  // namespace Kelvra::UI
