#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/device/Analytics.h"
#include "platform/device/AndroidBridge.h"
#include "platform/device/Clock.h"
#include "platform/device/PreferenceStore.h"
#include "platform/device/RewardedAdverts.h"
#include "platform/device/Settings.h"
#include "platform/device/Speaker.h"
#include "platform/device/SystemInfo.h"
#include "platform/device/Vibrator.h"

namespace platform {

class DesktopNotificationPlugin;

struct DeviceOptions {
    // The user data folder (preferences, analytics, settings override); empty = DefaultDataDir().
    std::filesystem::path dataDir;
    // Where assets/settings.json lives (the asset root).
    std::filesystem::path assetRoot;
    // A language name ("Japanese", ...) that replaces the system language; empty = the OS locale.
    std::string language;
    // Preferences in memory only and nothing written to the data folder: unit tests.
    bool inMemory = false;
    // Whether the device reports a vibration motor (on desktop: only when makeVibrator's finds one too).
    bool canVibrate = true;
    // Headless only: where the clock starts (empty = the real time at installation).
    std::optional<Clock::TimePoint> clockStart;
    // Desktop only: the visual advert of the window front end; empty = the scripted one.
    std::function<std::unique_ptr<RewardedAdverts>()> makeAdverts;
    // Desktop only: the window's vibration motor; empty = a device without one.
    std::function<std::unique_ptr<Vibrator>()> makeVibrator;
    // The window's mixer (or a test's speaker); empty = a speaker that hears nothing.
    std::function<std::unique_ptr<Speaker>()> makeSpeaker;
};

// The device services of the running process, installed once at start-up.
class Device {
public:
    static PreferenceStore& Prefs();
    static platform::Clock& Clock();
    static platform::SystemInfo& System();
    static platform::Analytics& Analytics();
    static platform::Vibrator& Vibrator();
    static platform::Speaker& Speaker();
    static platform::AndroidBridge& AndroidBridge();
    static platform::RewardedAdverts& Adverts();
    static const platform::Settings& Settings();
    // The data folder in use; empty when progress is kept in memory.
    static const std::filesystem::path& DataDir();
    // The sentence that says another copy of the game holds the data folder; empty when this one has it
    // (or uses none). A front end that finds it set says it and quits.
    static const std::string& FolderInUse();
    static bool IsInstalled();

    // The desktop stand-in of the phone's notification plugin, or nullptr when nothing is installed.
    static const DesktopNotificationPlugin* Notifications();
    // The headless clock, or nullptr on desktop.
    static ManualClock* Manual();
};

// Headless: a manual clock ("clock +SECONDS"), recorded analytics and vibration, scripted adverts
// ("ads ready|none|fail|reward|close"). Preferences are on disk unless options.inMemory.
void InstallHeadlessDevice(const DeviceOptions& options);
// Desktop: the system clock, analytics.jsonl in the data folder, the window's vibration motor, advert
// and mixer.
void InstallDesktopDevice(const DeviceOptions& options);
// Removes the services and the script commands (tests).
void UninstallDevice();
// The installed services taken out of the process, to be put back later: a test builds a second game
// world while one runs. Empty when none were installed.
struct SuspendedDevice {
    std::shared_ptr<void> services;
};
SuspendedDevice SuspendDevice();
// Uninstalls what is installed now and puts the suspended services back.
void ResumeDevice(SuspendedDevice suspended);
// Hands queued SDK events to the game; the front end calls it between frames.
void PumpDeviceEvents();

// The per-user data folder for the game ("$XDG_DATA_HOME/Kelvra/Disk Rider/", by default under
// "~/.local/share"), made if missing; the working folder's "diskrider-data" when neither is set.
std::filesystem::path DefaultDataDir();
// That folder's name, with a trailing slash, for these two variables; empty when both are unset.
std::string UserDataFolder(const char* dataHome, const char* home);

}  // namespace platform
