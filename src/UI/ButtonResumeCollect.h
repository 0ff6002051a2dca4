#pragma once

#include "UI/ButtonCollectBase.h"

namespace Kelvra::UI {

// The resume dialog's collect button: pays the offline reward and goes back to the top dialog.
class ButtonResumeCollect : public ButtonCollectBase {
public:
    template <class B>
    static void Reflect(B& type) {
        ReflectCollect<ButtonResumeCollect>(type);
    }

protected:
    std::int64_t TakeAmount() const override;
    void OnClick() override;
    std::string_view ButtonName() const override { return "ButtonResumeCollect"; }
};

}  // namespace Kelvra::UI
