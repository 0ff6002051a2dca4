/*
 * Turns hits and vibration requests into a fading camera offset and a fading flash. The static
 * entry points look up the component in the scene and pass the request to Start, which keeps
 * strength, length and time left separately for shake and flash and wakes the frame callback. Each
 * frame counts both down, applies them, and goes back to sleep when neither has time left. With no
 * such component in the scene a request does nothing.
 */
#include "Controller/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "EncryptedPrefs.h"
#include "Util/Constants.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/scene/Camera.h"

namespace Kelvra::Controller {

namespace {

CameraShake* Current() {
    return platform::FindObjectOfType<CameraShake>();
}

// Read at every request, so a changed switch takes effect from the next shake on.
bool ShakesWanted() {
    return EncryptedPrefs::LoadBool(Util::Constants::KEY::IS_VIBRATION, true);
}

}  // namespace

void CameraShake::Impact(const char* reason, float strength, float seconds) {
    if (CameraShake* shake = Current()) shake->Start(reason, strength, seconds, true);
}

void CameraShake::ForVibration(std::int64_t milliseconds) {
    if (milliseconds <= 0) return;
    // A 50 ms vibration becomes a shake of strength 0.35 over 0.05 s, without a flash.
    if (CameraShake* shake = Current())
        shake->Start("vibration", VIBRATION_STRENGTH, static_cast<float>(milliseconds) / 1000.0f, false);
}

void CameraShake::Start(const char* reason, float strength, float seconds, bool withFlash) {
    strength = std::clamp(strength, 0.0f, 1.0f);
    seconds = std::max(seconds, 0.0f);
    const bool shakes = ShakesWanted();
    // A stronger or longer shake takes over; a weaker one under way is not cut short.
    if (shakes && (shakeLeft_ <= 0 || strength * seconds >= shakeStrength_ * shakeLeft_)) {
        // Requests are weighed by strength times seconds. With strength 1 and 0.1 s left (0.1), a
        // new 0.35 for 0.05 s (0.0175) is ignored, while 0.5 for 0.3 s (0.15) takes over.
        shakeStrength_ = strength;
        shakeSeconds_ = shakeLeft_ = seconds;
    }
    // A finished flash weighs 0, so the next one always passes. The vibration switch plays no part
    // here.
    if (withFlash && strength * seconds >= flashStrength_ * flashLeft_) {
        flashStrength_ = strength;
        flashSeconds_ = flashLeft_ = seconds;
    }
    WakeFrames();
    platform::EventLog::Emit("screen_shake", [&] {
        return platform::Json{{"reason", reason},
                              {"strength", strength},
                              {"ms", static_cast<int>(std::lround(seconds * 1000))},
                              {"shake", shakes},
                              {"flash", withFlash}};
    });
}

void CameraShake::OnStart() {
    Apply(0, 0);
    if (platform::Image* picture = flash.Get()) {
        // Only alpha is cleared; the picture keeps its own colour for later flashes.
        platform::Color color = picture->GetColor();
        color.a = 0;
        picture->SetColor(color);
    }
    SleepFrames();
}

float CameraShake::FlashAlpha() const {
    if (flashLeft_ <= 0 || flashSeconds_ <= 0) return 0;
    // The flash fades in a straight line: strength 0.8 at half its time gives 0.45 * 0.8 * 0.5 =
    // 0.18.
    return FLASH_ALPHA * flashStrength_ * (flashLeft_ / flashSeconds_);
}

void CameraShake::Apply(float offsetRight, float offsetUp) {
    if (auto* camera = GetComponent<platform::Camera>()) camera->SetDrawOffset({offsetRight, offsetUp, 0});
}

void CameraShake::OnFrame() {
    const float dt = platform::Time::DeltaTime();
    if (shakeLeft_ > 0) {
        shakeLeft_ = std::max(0.0f, shakeLeft_ - dt);
        // This clock is not reset between shakes, so a shake that replaces another carries on in
        // the same phase instead of jumping.
        shakeTime_ += dt;
        const float fade = shakeSeconds_ > 0 ? shakeLeft_ / shakeSeconds_ : 0;
        // The squared fade dies away quickly: strength 1 at half time moves the picture by at most
        // 0.22 * 0.25 = 0.055. The sine weights 0.7 and 0.3 add up to 1, so neither axis exceeds
        // this amplitude. At zero time left the offset is exactly zero, so the picture is at rest
        // before frames go to sleep.
        const float amplitude = SHAKE_METRES * shakeStrength_ * fade * fade;
        // Two sines of unrelated rates: a shake that does not repeat within its fraction of a second,
        // and draws on no random numbers, so runs stay the same.
        const double t = shakeTime_;
        Apply(amplitude * static_cast<float>(std::sin(t * 53.0) * 0.7 + std::sin(t * 31.0 + 1.3) * 0.3),
              amplitude * static_cast<float>(std::sin(t * 47.0 + 0.6) * 0.7 + std::sin(t * 29.0 + 2.1) * 0.3));
    } else {
        Apply(0, 0);
    }
    if (flashLeft_ > 0) flashLeft_ = std::max(0.0f, flashLeft_ - dt);
    if (platform::Image* picture = flash.Get()) {
        platform::Color color = picture->GetColor();
        color.a = FlashAlpha();
        picture->SetColor(color);
    }
    if (shakeLeft_ <= 0 && flashLeft_ <= 0) SleepFrames();
}

}  // namespace Kelvra::Controller
