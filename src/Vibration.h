#pragma once

#include <cstdint>

// The device's vibration motor, and the rule every feedback point applies before using it.
class Vibration {
public:
    // Vibrates for that long. On Android the system vibrator service is reached through the bridge
    // (looked up once per process); elsewhere the device layer's vibrator does it, and where that has
    // no motor the picture shakes for as long instead.
    static void Vibrate(std::int64_t milliseconds);
    // The vibrate-if-enabled condition: the device supports vibration and the player has not switched
    // it off ("KEY_ISVIBRATION", default true).
    static bool CanVibrate();

    // Forgets the Android activity and service, so the next Vibrate looks them up again (tests).
    static void ResetForTests();
};
