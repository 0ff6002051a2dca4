#pragma once

#include "UI/ButtonBase.h"
#include "platform/ui/Image.h"

namespace Kelvra::UI {

// The toggle that switches sound effects on and off, beside the vibration toggle; its images show the stored
// setting ("KEY_ISSOUND", on by default).
class ButtonSound : public ButtonBase {
public:
    static constexpr const char* BUTTON_ON_IMAGE_NAME = "Images/sound_on";
    static constexpr const char* BUTTON_ON_IMAGE_BG_NAME = "Images/button_positive";
    static constexpr const char* BUTTON_OFF_IMAGE_NAME = "Images/sound_off";
    static constexpr const char* BUTTON_OFF_IMAGE_BG_NAME = "Images/button_negative";
    // The effect played as a sample when sound is switched on.
    static constexpr const char* SAMPLE_EFFECT = "Audio/button";

    platform::Handle<platform::Image> SoundImage;
    platform::Handle<platform::Image> SoundImageBg;

    template <class B>
    static void Reflect(B& type) {
        type.Field("SoundImage", &ButtonSound::SoundImage);
        type.Field("SoundImageBg", &ButtonSound::SoundImageBg);
    }

    void OnCreate() override;

    void SetButtonImageDefault(bool isSOUND);
    void SetButtonImage(bool isOn);
    // Its argument is the setting before the switch.
    void SwitchSound(bool isSOUND);
    void OnClick();
};

}  // namespace Kelvra::UI
