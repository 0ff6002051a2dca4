#pragma once

#include <cstdint>

#include "UI/ButtonBase.h"
#include "platform/ui/Image.h"

namespace Kelvra::UI {

// The toggle that switches vibration on and off; its images show the stored setting.
class ButtonVibration : public ButtonBase {
public:
    static constexpr const char* BUTTON_ON_IMAGE_NAME = "Images/vivelation_on";
    static constexpr const char* BUTTON_ON_IMAGE_BG_NAME = "Images/button_positive";
    static constexpr const char* BUTTON_OFF_IMAGE_NAME = "Images/vivelation_off";
    static constexpr const char* BUTTON_OFF_IMAGE_BG_NAME = "Images/button_negative";
    // The sample given when vibration is switched on.
    static constexpr std::int64_t SAMPLE_MILLISECONDS = 25;

    platform::Handle<platform::Image> VibrationImage;
    platform::Handle<platform::Image> VibrationImageBg;

    template <class B>
    static void Reflect(B& type) {
        type.Field("VibrationImage", &ButtonVibration::VibrationImage);
        type.Field("VibrationImageBg", &ButtonVibration::VibrationImageBg);
    }

    void OnCreate() override;

    void SetButtonImageDefault(bool isVIBRATION);
    void SetButtonImage(bool isOn);
    // Its argument is the setting before the switch.
    void SwitchVibration(bool isVIBRATION);
    void OnClick();
};

}  // namespace Kelvra::UI
