/*
 * Shows the stored sound setting and flips it on a click, playing a sample when effects come on.
 * The setting lives in the store and not in the class: OnClick reads it and passes it to
 * SwitchSound, which saves the opposite before it updates the images, the event log and the
 * speaker. Creation draws the images without touching the speaker.
 */
#include "UI/ButtonSound.h"

#include "EncryptedPrefs.h"
#include "Extensions/ButtonExtensions.h"
#include "Util/Constants.h"
#include "platform/core/Diagnostics.h"
#include "platform/device/Device.h"

namespace Kelvra::UI {
namespace {

using Util::Constants::KEY;

bool StoredSetting() {
    return EncryptedPrefs::LoadBool(KEY::IS_SOUND, true);
}

}  // namespace

void ButtonSound::OnCreate() {
    ButtonBase::OnCreate();
    SetButtonImageDefault(StoredSetting());
    // A handle, so that a click arriving after the toggle is gone is ignored.
    const platform::Handle<ButtonSound> self(this);
    if (platform::Button* control = button.Get())
        Extensions::ButtonExtensions::OnOneClick(*control, [self] {
            if (auto* live = self.Get()) live->OnClick();
        });
}

void ButtonSound::SetButtonImageDefault(bool isSOUND) {
    SetButtonImage(isSOUND);
}

void ButtonSound::SetButtonImage(bool isOn) {
    // Either image may be missing; the other is still updated.
    if (platform::Image* icon = SoundImage.Get())
        icon->SetSprite(isOn ? BUTTON_ON_IMAGE_NAME : BUTTON_OFF_IMAGE_NAME);
    if (platform::Image* background = SoundImageBg.Get())
        background->SetSprite(isOn ? BUTTON_ON_IMAGE_BG_NAME : BUTTON_OFF_IMAGE_BG_NAME);
}

void ButtonSound::OnClick() {
    EncryptedPrefs::SaveBool(KEY::IS_BUTTON_TAP_TOP, true);
    SwitchSound(StoredSetting());
}

void ButtonSound::SwitchSound(bool isSOUND) {
    // The argument is the old state, so false here means effects come on.
    const bool switchedOn = !isSOUND;
    EncryptedPrefs::SaveBool(KEY::IS_SOUND, switchedOn);
    SetButtonImage(switchedOn);
    platform::EventLog::Emit("sound_switched", [&] { return platform::Json{{"on", switchedOn}}; });
    // Comes before the sample, which is itself an effect and should play under the new setting.
    platform::Device::Speaker().SetEffectsOn(switchedOn);
    // A sample of what was switched on.
    if (switchedOn) platform::Device::Speaker().PlayEffect(SAMPLE_EFFECT);
}

}  // namespace Kelvra::UI
