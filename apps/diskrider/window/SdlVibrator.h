#pragma once

#include <cstdint>

#include "platform/device/Vibrator.h"

// Rumble on the first SDL haptic device; unsupported when there is none. The window's alone, so the
// headless executable links no SDL.
class SdlVibrator final : public platform::Vibrator {
public:
    SdlVibrator();
    ~SdlVibrator() override;
    SdlVibrator(const SdlVibrator&) = delete;
    SdlVibrator& operator=(const SdlVibrator&) = delete;
    bool IsSupported() const override { return haptic_ != nullptr; }

protected:
    void Play(std::int64_t milliseconds) override;

private:
    void* haptic_ = nullptr;  // SDL_Haptic, kept opaque so callers need no SDL header
    bool ownsSubsystem_ = false;
};
