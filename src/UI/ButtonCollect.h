#pragma once

#include "UI/ButtonCollectBase.h"

namespace Kelvra::UI {

// The result dialog's collect button: pays the run's earnings and starts the next run.
class ButtonCollect : public ButtonCollectBase {
public:
    template <class B>
    static void Reflect(B& type) {
        ReflectCollect<ButtonCollect>(type);
    }

protected:
    std::int64_t TakeAmount() const override;
    void OnClick() override;
    std::string_view ButtonName() const override { return "ButtonCollect"; }
};

}  // namespace Kelvra::UI
