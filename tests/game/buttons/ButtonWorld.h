#pragma once

#include <string>
#include <vector>

#include "game/run/RunWorld.h"
#include "platform/device/Device.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"

namespace buttontest {

// The real main scene with the interface event system installed, as the game runs it, and the
// started top dialog; presses go to the centre of an object found by path.
class ButtonWorld : public runtest::RunWorld {
public:
    explicit ButtonWorld(const std::vector<std::string>& prefs = {}) : RunWorld(prefs) {
        engine->AddModule(eventSystem);
        Frames(2);
    }

    // Pressed at the centre of the object, held for that many frames, released at releaseAt or where
    // it was pressed.
    void Press(const std::string& path, int frames, std::optional<platform::Vec2> releaseAt = std::nullopt) {
        platform::GameObject* object = engine->Find(path);
        ASSERT_NE(object, nullptr) << path;
        const platform::Vec2 centre = *platform::FindRectCentre(*object);
        input().PushDown(centre);
        Frames(frames);
        input().PushUp(releaseAt.value_or(centre));
        Frames(1);
    }
    void Click(const std::string& path) { Press(path, 6); }

    platform::GameObject& Object(const std::string& path) {
        platform::GameObject* object = engine->Find(path);
        if (!object) throw std::runtime_error("no object " + path);
        return *object;
    }
    std::string TextOf(const std::string& path) { return Label(path).GetText(); }
    float AlphaOf(const std::string& path) { return Label(path).GetColor().a; }
    std::string SpriteOf(const std::string& path) {
        return ::Need(Object(path).GetComponent<platform::Image>(), "the image of '" + path + "'").Sprite();
    }
    platform::Text& Label(const std::string& path) {
        return ::Need(Object(path).GetComponent<platform::Text>(), "the text of '" + path + "'");
    }
    int Count(const std::string& event) const {
        int count = 0;
        for (const auto& line : events) count += line.value("event", "") == event;
        return count;
    }
    std::vector<std::int64_t> Vibrations() {
        return dynamic_cast<platform::RecordingVibrator&>(platform::Device::Vibrator()).Requests();
    }
    void SetVibrationSupport(bool supported) {
        dynamic_cast<platform::FixedSystemInfo&>(platform::Device::System()).SetSupportsVibration(supported);
    }

    // Destroyed before the engine it is installed in.
    platform::EventSystem eventSystem{*engine};
};

// Literals, so tables of cases built before main can use them.
inline constexpr const char* kCanvas = "TopDialog(Clone)/Canvas/";
inline constexpr const char* kPower = "TopDialog(Clone)/Canvas/power/button_upgrade_power";
inline constexpr const char* kSpeed = "TopDialog(Clone)/Canvas/speed/button_upgrade_speed";
inline constexpr const char* kEarning = "TopDialog(Clone)/Canvas/earning/button_upgrade_earning";
inline constexpr const char* kVibration = "TopDialog(Clone)/Canvas/button_vibration";

}  // namespace buttontest
