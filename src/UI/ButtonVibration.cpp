/*
 * Switches the vibration setting and keeps two images in step with it. The stored preference is
 * the only state: creation draws it, and each press reads it again, saves the opposite, redraws
 * the images and logs the change.
 */
#include "UI/ButtonVibration.h"

#include "EncryptedPrefs.h"
#include "Extensions/ButtonExtensions.h"
#include "Util/Constants.h"
#include "Vibration.h"
#include "platform/core/Diagnostics.h"

namespace Kelvra::UI {
namespace {

using Util::Constants::KEY;

// Vibration counts as on until a setting has been saved.
bool StoredSetting() {
    return EncryptedPrefs::LoadBool(KEY::IS_VIBRATION, true);
}

}  // namespace

void ButtonVibration::OnCreate() {
    ButtonBase::OnCreate();
    SetButtonImageDefault(StoredSetting());
    const platform::Handle<ButtonVibration> self(this);
    if (platform::Button* control = button.Get())
        Extensions::ButtonExtensions::OnOneClick(*control, [self] {
            if (auto* live = self.Get()) live->OnClick();
        });
}

void ButtonVibration::SetButtonImageDefault(bool isVIBRATION) {
    SetButtonImage(isVIBRATION);
}

// The icon and its background are set independently, so a missing one does not stop the other from
// changing.
void ButtonVibration::SetButtonImage(bool isOn) {
    if (platform::Image* icon = VibrationImage.Get())
        icon->SetSprite(isOn ? BUTTON_ON_IMAGE_NAME : BUTTON_OFF_IMAGE_NAME);
    if (platform::Image* background = VibrationImageBg.Get())
        background->SetSprite(isOn ? BUTTON_ON_IMAGE_BG_NAME : BUTTON_OFF_IMAGE_BG_NAME);
}

void ButtonVibration::OnClick() {
    // The tap guard and the setting are one save.
    const EncryptedPrefs::Transaction transaction;
    EncryptedPrefs::SaveBool(KEY::IS_BUTTON_TAP_TOP, true);
    SwitchVibration(StoredSetting());
}

void ButtonVibration::SwitchVibration(bool isVIBRATION) {
    // With true stored, a press saves false, shows the off images and gives no sample; the next
    // press saves true and vibrates.
    const bool switchedOn = !isVIBRATION;
    EncryptedPrefs::SaveBool(KEY::IS_VIBRATION, switchedOn);
    SetButtonImage(switchedOn);
    platform::EventLog::Emit("vibration_switched", [&] { return platform::Json{{"on", switchedOn}}; });
    // The sample is given whatever the device reports, so the player feels what was switched on.
    if (switchedOn) Vibration::Vibrate(SAMPLE_MILLISECONDS);
}

}  // namespace Kelvra::UI
