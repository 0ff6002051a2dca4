#pragma once

#include "UI/ButtonBase.h"
#include "platform/ui/Image.h"

namespace Kelvra::UI {

// The toggle that switches the music on and off, beside the vibration toggle; its images show the stored
// setting ("KEY_ISMUSIC", on by default).
class ButtonMusic : public ButtonBase {
public:
    static constexpr const char* BUTTON_ON_IMAGE_NAME = "Images/music_on";
    static constexpr const char* BUTTON_ON_IMAGE_BG_NAME = "Images/button_positive";
    static constexpr const char* BUTTON_OFF_IMAGE_NAME = "Images/music_off";
    static constexpr const char* BUTTON_OFF_IMAGE_BG_NAME = "Images/button_negative";

    platform::Handle<platform::Image> MusicImage;
    platform::Handle<platform::Image> MusicImageBg;

    template <class B>
    static void Reflect(B& type) {
        type.Field("MusicImage", &ButtonMusic::MusicImage);
        type.Field("MusicImageBg", &ButtonMusic::MusicImageBg);
    }

    void OnCreate() override;

    void SetButtonImageDefault(bool isMUSIC);
    void SetButtonImage(bool isOn);
    // Its argument is the setting before the switch.
    void SwitchMusic(bool isMUSIC);
    void OnClick();
};

}  // namespace Kelvra::UI
