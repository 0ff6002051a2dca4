#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Image.h"

namespace Kelvra::Controller {

// The feel of a hit: a short shake of the picture (the camera's draw offset; the camera itself stays
// where the run puts it) and a flash over the screen, both fading out. Shakes follow the vibration
// switch, so a player who turned vibration off sees the picture hold still; flashes always show.
class CameraShake : public platform::Component {
public:
    // How far a shake of strength 1 moves the picture, in metres, and how bright a flash of strength 1 is.
    static constexpr float SHAKE_METRES = 0.22f;
    static constexpr float FLASH_ALPHA = 0.45f;
    // A vibration asked of a device without a motor shakes this much instead.
    static constexpr float VIBRATION_STRENGTH = 0.35f;

    // The full-screen picture that flashes.
    platform::Handle<platform::Image> flash;

    template <class B>
    static void Reflect(B& type) {
        type.Field("flash", &CameraShake::flash);
    }

    // A hit: a shake and a flash of that strength (0 to 1) fading over that many seconds.
    static void Impact(const char* reason, float strength, float seconds);
    // A shake alone, standing in for a vibration of that many milliseconds.
    static void ForVibration(std::int64_t milliseconds);

    void OnStart() override;
    void OnFrame() override;

    float ShakeLeft() const { return shakeLeft_; }
    float FlashAlpha() const;

private:
    void Start(const char* reason, float strength, float seconds, bool withFlash);
    void Apply(float offsetRight, float offsetUp);

    float shakeStrength_ = 0, shakeSeconds_ = 0, shakeLeft_ = 0;
    float flashStrength_ = 0, flashSeconds_ = 0, flashLeft_ = 0;
    double shakeTime_ = 0;
};

}  // namespace Kelvra::Controller
