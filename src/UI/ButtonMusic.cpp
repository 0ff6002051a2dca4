/*
 * Shows the stored music setting and flips it on a click. The store is the single source of the
 * state: the class keeps no copy, and OnClick reads the setting afresh before SwitchMusic saves
 * its opposite, redraws the images, logs the event and tells the speaker. Creation just draws the
 * images and leaves the speaker alone.
 */
#include "UI/ButtonMusic.h"

#include "EncryptedPrefs.h"
#include "Extensions/ButtonExtensions.h"
#include "Util/Constants.h"
#include "platform/core/Diagnostics.h"
#include "platform/device/Device.h"

namespace Kelvra::UI {
namespace {

using Util::Constants::KEY;

bool StoredSetting() {
    return EncryptedPrefs::LoadBool(KEY::IS_MUSIC, true);
}

}  // namespace

void ButtonMusic::OnCreate() {
    ButtonBase::OnCreate();
    SetButtonImageDefault(StoredSetting());
    // A handle, so that a click arriving after the toggle is gone is ignored.
    const platform::Handle<ButtonMusic> self(this);
    if (platform::Button* control = button.Get())
        Extensions::ButtonExtensions::OnOneClick(*control, [self] {
            if (auto* live = self.Get()) live->OnClick();
        });
}

void ButtonMusic::SetButtonImageDefault(bool isMUSIC) {
    SetButtonImage(isMUSIC);
}

void ButtonMusic::SetButtonImage(bool isOn) {
    // Icon and background are checked separately; either may be missing without affecting the
    // other.
    if (platform::Image* icon = MusicImage.Get())
        icon->SetSprite(isOn ? BUTTON_ON_IMAGE_NAME : BUTTON_OFF_IMAGE_NAME);
    if (platform::Image* background = MusicImageBg.Get())
        background->SetSprite(isOn ? BUTTON_ON_IMAGE_BG_NAME : BUTTON_OFF_IMAGE_BG_NAME);
}

void ButtonMusic::OnClick() {
    EncryptedPrefs::SaveBool(KEY::IS_BUTTON_TAP_TOP, true);
    SwitchMusic(StoredSetting());
}

void ButtonMusic::SwitchMusic(bool isMUSIC) {
    // The argument is the old state, so true here means the music goes off.
    const bool switchedOn = !isMUSIC;
    EncryptedPrefs::SaveBool(KEY::IS_MUSIC, switchedOn);
    SetButtonImage(switchedOn);
    platform::EventLog::Emit("music_switched", [&] { return platform::Json{{"on", switchedOn}}; });
    platform::Device::Speaker().SetMusicOn(switchedOn);
}

}  // namespace Kelvra::UI
