/*
 * Runs the sound and music buttons of the top dialog in the real main scene, through one table of
 * cases. A click has to change four things together: the stored setting, the icon, the button's
 * background and the speaker. The first test switches each toggle off and on again from a first
 * start, and the second starts with the setting already stored as off.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EncryptedPrefs.h"
#include "game/buttons/ButtonWorld.h"
#include "platform/device/Device.h"

namespace {

using buttontest::ButtonWorld;

struct ToggleCase {
    const char* path;
    const char* key;
    const char* onIcon;
    const char* offIcon;
    // A pointer to the speaker's getter, so one test body can ask about effects in one row and
    // music in the other.
    bool (platform::Speaker::*speakerSetting)() const;
    std::vector<std::string> sampleWhenOn;
};

const std::vector<ToggleCase> kToggles = {
    {"TopDialog(Clone)/Canvas/button_sound",
     "KEY_ISSOUND",
     "Images/sound_on",
     "Images/sound_off",
     &platform::Speaker::EffectsOn,
     {"Audio/button"}},
    {"TopDialog(Clone)/Canvas/button_music",
     "KEY_ISMUSIC",
     "Images/music_on",
     "Images/music_off",
     &platform::Speaker::MusicOn,
     {}},
};

TEST(SoundToggles, ShowTheStoredSettingAndSwitchItAndTheSpeaker) {
    for (const ToggleCase& c : kToggles) {
        // Each row gets its own world, so the first toggle's clicks don't carry over into the
        // second's first start.
        ButtonWorld world;
        auto& speaker = dynamic_cast<platform::RecordingSpeaker&>(platform::Device::Speaker());
        const std::string icon = std::string(c.path) + "/icon";
        EXPECT_EQ(world.SpriteOf(icon), c.onIcon) << c.path << ": first start is on";
        EXPECT_EQ(world.SpriteOf(c.path), "Images/button_positive") << c.path;

        world.Click(c.path);
        // The second argument is the opposite of the expected result, here and after the next
        // click, so a fallback returned for an unsaved key would fail the check.
        EXPECT_FALSE(EncryptedPrefs::LoadBool(c.key, true)) << c.path;
        EXPECT_EQ(world.SpriteOf(icon), c.offIcon) << c.path;
        EXPECT_EQ(world.SpriteOf(c.path), "Images/button_negative") << c.path;
        EXPECT_FALSE((speaker.*c.speakerSetting)()) << c.path;

        // The effects are compared as a whole list below, so sounds recorded before this click
        // must not be in it.
        speaker.Clear();
        world.Click(c.path);
        EXPECT_TRUE(EncryptedPrefs::LoadBool(c.key, false)) << c.path;
        EXPECT_EQ(world.SpriteOf(icon), c.onIcon) << c.path;
        EXPECT_TRUE((speaker.*c.speakerSetting)()) << c.path;
        // Switching the effects on plays a sample of them.
        EXPECT_EQ(speaker.Effects(), c.sampleWhenOn) << c.path;
        // The tap guard kept the toggle's own touch from starting a run.
        EXPECT_FALSE(world.Logged("run_started")) << c.path;
    }
}

TEST(SoundToggles, AStoredOffShowsOffFromTheStart) {
    for (const ToggleCase& c : kToggles) {
        ButtonWorld world({std::string(c.key) + "=False"});
        EXPECT_EQ(world.SpriteOf(std::string(c.path) + "/icon"), c.offIcon) << c.path;
        EXPECT_EQ(world.SpriteOf(c.path), "Images/button_negative") << c.path;
    }
}

}  // namespace
