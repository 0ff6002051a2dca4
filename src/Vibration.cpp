/*
 * Sends a vibration either to Android's own service or to the device layer's vibrator, with a
 * camera shake standing in for a missing motor. On Android the first call finds the activity, then
 * asks it for the service, and keeps both in one process-wide state for later calls. Vibrate does
 * not look at the player's setting; that is CanVibrate's part, to be asked beforehand.
 */
#include "Vibration.h"

#include <string>
#include <variant>

#include "Controller/CameraShake.h"
#include "EncryptedPrefs.h"
#include "Util/Constants.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"

namespace {

// The running activity's vibrator service; looked up on the first Android vibration of the process.
struct AndroidVibrator {
    // Kept apart from the service itself, so that a lookup that found nothing is told from one not
    // yet made.
    bool lookedUp = false;
    platform::JavaObject activity;
    platform::JavaObject service;
};

AndroidVibrator& Android() {
    static AndroidVibrator state;
    return state;
}

// A result of any other kind becomes an empty object, so the caller needs just one IsNull test.
platform::JavaObject AsObject(const platform::JavaResult& result) {
    if (const auto* object = std::get_if<platform::JavaObject>(&result)) return *object;
    return {};
}

void LookUpAndroidVibrator(AndroidVibrator& state) {
    // Set first, so the early return below also counts as looked up and the error is not logged at
    // each vibration.
    state.lookedUp = true;
    platform::AndroidBridge& bridge = platform::Device::AndroidBridge();
    state.activity = AsObject(bridge.GetStaticField(platform::AndroidBridge::PLAYER_CLASS, "currentActivity"));
    if (state.activity.IsNull()) {
        platform::Log::Error("no current Android activity; vibration stays off for this run of the game");
        return;
    }
    state.service = AsObject(bridge.Call(state.activity, "getSystemService", {std::string("vibrator")}));
    if (state.service.IsNull())
        platform::Log::Error("the Android activity has no vibrator service; vibration stays off");
}

}  // namespace

void Vibration::Vibrate(std::int64_t milliseconds) {
    if (!platform::Device::System().IsAndroid()) {
        platform::Vibrator& vibrator = platform::Device::Vibrator();
        vibrator.Vibrate(milliseconds);
        // Without a motor (a desktop without a rumble device) the picture shakes for as long instead.
        if (!vibrator.IsSupported()) Kelvra::Controller::CameraShake::ForVibration(milliseconds);
        return;
    }
    AndroidVibrator& state = Android();
    if (!state.lookedUp) LookUpAndroidVibrator(state);
    if (state.service.IsNull()) return;
    platform::Device::AndroidBridge().Call(state.service, "vibrate", {milliseconds});
}

bool Vibration::CanVibrate() {
    // The device is asked first; without vibration support the stored setting is not read.
    return platform::Device::System().SupportsVibration() &&
           EncryptedPrefs::LoadBool(Kelvra::Util::Constants::KEY::IS_VIBRATION, true);
}

void Vibration::ResetForTests() {
    Android() = AndroidVibrator{};
}
