#pragma once

#include "platform/device/Vibrator.h"

// The phone's motor as the browser offers it: navigator.vibrate, where the browser has it (Chrome on
// Android does; Safari and desktop browsers mostly do not, and the device then reports no motor).
class WebVibrator final : public platform::Vibrator {
public:
    WebVibrator();
    bool IsSupported() const override { return supported_; }

protected:
    void Play(std::int64_t milliseconds) override;

private:
    bool supported_ = false;
};
