#pragma once

#include <string_view>

namespace Kelvra::Util::Constants {

// Names of the game's preference keys. The three disk counts share one stored entry.
struct KEY {
    static constexpr std::string_view BALL_LEVEL = "BALL_LEVEL";
    static constexpr std::string_view POWER_LEVEL = "POWER_LEVEL";
    static constexpr std::string_view HP_LEVEL = "HP_LEVEL";
    static constexpr std::string_view SPEED_LEVEL = "SPEED_LEVEL";
    static constexpr std::string_view EARNING_LEVEL = "EARNING_LEVEL";
    static constexpr std::string_view CURRENT_MONEY = "CURRENT_MONEY";
    static constexpr std::string_view PLAY_COUNT = "PLAY_COUNT";
    static constexpr std::string_view LEVEL_COUNT = "LEVEL_COUNT";
    static constexpr std::string_view GOAL_CHECKPOINT = "GOAL_CHECKPOINT";
    static constexpr std::string_view IS_VIBRATION = "KEY_ISVIBRATION";
    static constexpr std::string_view IS_SOUND = "KEY_ISSOUND";
    static constexpr std::string_view IS_MUSIC = "KEY_ISMUSIC";
    static constexpr std::string_view MAX_POSITION = "MAX_POSITION";
    static constexpr std::string_view CURRENT_OWN_DISK_COUNT = "CURRENT_OWN_DISK_COUNT";
    static constexpr std::string_view CURRENT_LEFT_OWN_DISK_COUNT = "CURRENT_OWN_DISK_COUNT";
    static constexpr std::string_view CURRENT_RIGHT_OWN_DISK_COUNT = "CURRENT_OWN_DISK_COUNT";
    static constexpr std::string_view IS_BUTTON_TAP_TOP = "IS_BUTTON_TAP_TOP";
    static constexpr std::string_view IS_FIRST_PLAY = "IS_FIRST_PLAY";
    static constexpr std::string_view IS_SECOND_PLAY = "IS_SECOND_PLAY";
    static constexpr std::string_view IS_FIRST_LEVELUP_POWER = "IS_FIRST_LEVELUP_POWER";
    static constexpr std::string_view TAPPED_VIDEO_BUTTON = "TAPPED_VIDEO_BUTTON";
    // A run's earnings left on the result dialog when the game went away; the next start pays them.
    static constexpr std::string_view UNPAID_EARNINGS = "UNPAID_EARNINGS";
    static constexpr std::string_view DRAG_HINT_DONE = "DRAG_HINT_DONE";
};

// Material resource paths that go with the block model's material operations.
struct SHADER {
    // The trailing underscore marks a prefix that needs a suffix before it names a material;
    // COLOR_DAMAGE has none.
    static constexpr std::string_view COLOR_BLOCK = "Material/block/block_";
    static constexpr std::string_view COLOR_DAMAGE = "Material/damage_effect_color";
    static constexpr std::string_view COLOR_SPLAT = "Material/splats/splat_";
    // Begins with the whole of COLOR_SPLAT, so a prefix test for the plain splats matches fever
    // paths as well.
    static constexpr std::string_view COLOR_SPLAT_FEVER = "Material/splats/splat_fever_";
};

}  // namespace Kelvra::Util::Constants

namespace Kelvra::Util::Constants {

// Image resource paths shared by the buttons.
struct IMAGE_NAME {
    static constexpr std::string_view COMMON_BUTTON_ON = "Images/button_positive";
    static constexpr std::string_view COMMON_BUTTON_OFF = "Images/button_negative";
    static constexpr std::string_view UPGRADE_ON = "Images/upgrade";
    static constexpr std::string_view UPGRADE_OFF = "Images/upgrade_off";
};

}  // namespace Kelvra::Util::Constants
