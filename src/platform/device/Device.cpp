/*
 * Holds the single set of device services of the process and builds it in a headless or a desktop
 * form. An installer first removes the current set, has the common part built (data folder,
 * settings, preferences, bridge), adds its own services, and only then publishes the set and
 * registers script commands. The Device accessors read that one shared pointer: those returning a
 * reference install an in-memory headless set when it is empty, while IsInstalled, Notifications,
 * Manual and PumpDeviceEvents only look.
 */
#include "platform/device/Device.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/ScriptCommands.h"
#include "platform/device/DataFolder.h"
#include "platform/device/NotificationPlugin.h"

namespace platform {
namespace {

struct Services {
    std::filesystem::path dataDir;
    // Declared before the store, so the folder stays locked until the store has closed.
    std::unique_ptr<data_folder::Lock> lock;
    std::string folderInUse;
    platform::Settings settings;
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<platform::Clock> clock;
    // Not owned: it points at the object in `clock` when that is a ManualClock. Moving the struct
    // keeps it valid, since the clock itself stays where it is on the heap.
    ManualClock* manualClock = nullptr;
    std::unique_ptr<platform::SystemInfo> system;
    std::unique_ptr<platform::Analytics> analytics;
    std::unique_ptr<platform::Vibrator> vibrator;
    std::unique_ptr<platform::AndroidBridge> bridge;
    std::shared_ptr<DesktopNotificationPlugin> notifications;
    std::unique_ptr<platform::RewardedAdverts> adverts;
    std::unique_ptr<platform::Speaker> speaker;
};

// Returns the pointer itself by reference, so callers can install, reset or release the set
// through it.
std::unique_ptr<Services>& Current() {
    static std::unique_ptr<Services> services;
    return services;
}

Services& Installed() {
    if (!Current()) {
        // Code that runs before start-up installed the device (a stray unit test) still gets working
        // services, kept in memory, rather than a crash.
        Log::Warn("device services used before installation; using in-memory headless services");
        DeviceOptions options;
        options.inMemory = true;
        InstallHeadlessDevice(options);
    }
    return *Current();
}

// Empty for an in-memory device, for which no folder is made. A path returned otherwise is no
// promise that the folder exists.
std::filesystem::path ResolveDataDir(const DeviceOptions& options) {
    if (options.inMemory) return {};
    std::filesystem::path dir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    // A folder that cannot be made is said once, by the preference store that cannot open its file.
    data_folder::CreatePrivateFolders(dir);
    return dir;
}

// Fills only what both kinds of device share; the caller must still set the clock, system,
// analytics, vibrator, adverts and speaker, which the accessors dereference unchecked. The order
// of the tests matters: the folder is judged before its lock is taken, and the lock is held before
// the settings and store inside are opened.
std::unique_ptr<Services> CommonServices(const DeviceOptions& options) {
    auto services = std::make_unique<Services>();
    services->dataDir = ResolveDataDir(options);
    if (options.inMemory) {
        services->settings = platform::Settings::Load(options.assetRoot, {});
        services->prefs = PreferenceStore::InMemory();
    } else if (std::string unsafe = data_folder::WhyUnsafe(services->dataDir); !unsafe.empty()) {
        // Someone else may have put the files there: neither its settings nor its store are used.
        services->settings = platform::Settings::Load(options.assetRoot, {});
        services->prefs = PreferenceStore::Refused(unsafe);
        // The empty path also makes the desktop device choose RecordingAnalytics over a file in
        // this folder.
        services->dataDir.clear();
    } else if (services->lock = data_folder::Lock::Take(services->dataDir, services->folderInUse); !services->lock) {
        // The game that holds the folder owns everything in it; this one only says so and stops.
        services->settings = platform::Settings::Load(options.assetRoot, {});
        services->prefs = PreferenceStore::InMemory();
        services->dataDir.clear();
    } else {
        services->settings = platform::Settings::Load(options.assetRoot, services->dataDir);
        services->prefs = PreferenceStore::OpenFile(services->dataDir / data_folder::kStoreFileName);
    }
    // Install takes the concrete bridge type, so the plugin is registered before the pointer is
    // converted to its base.
    auto bridge = std::make_unique<HandlerAndroidBridge>();
    services->notifications = DesktopNotificationPlugin::Install(*bridge);
    services->bridge = std::move(bridge);
    return services;
}

std::string LanguageOf(const DeviceOptions& options) {
    return options.language.empty() ? SystemInfo::OperatingSystemLanguage() : options.language;
}

// "clock +SECONDS" moves the clock on, "clock -SECONDS" sets it back.
std::string ClockCommand(const std::vector<std::string>& args) {
    // Manual() does not install anything, so this command leaves a process without a device as it
    // is.
    ManualClock* clock = Device::Manual();
    if (!clock) return "clock: the device clock is not manual";
    if (args.size() != 1 || args[0].size() < 2 || (args[0][0] != '+' && args[0][0] != '-'))
        return "clock: expected +SECONDS or -SECONDS";
    const std::string& text = args[0];
    double seconds = 0;
    // from_chars takes no leading plus, so parsing starts after the sign. It does take a minus:
    // "+-5" parses as -5 and is refused by the range test. Parsing must also reach the end of the
    // text, which refuses "+5s".
    auto [end, error] = std::from_chars(text.data() + 1, text.data() + text.size(), seconds);
    // The form !(seconds >= 0) also refuses a parsed "nan", for which >= is false. The upper limit
    // keeps the conversion in range: 1e9 seconds are 1e18 nanoseconds, below the 9.2e18 a signed
    // 64-bit count can hold.
    if (error != std::errc() || end != text.data() + text.size() || !(seconds >= 0) || seconds > 1e9)
        return "clock: '" + text + "' is not a number of seconds";
    const auto by = std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double>(seconds));
    if (!clock->Advance(text[0] == '+' ? by : -by))
        return "clock: moving by " + text + " seconds would take the clock past the years it can hold";
    return {};
}

std::string AdsCommand(const std::vector<std::string>& args) {
    // A desktop device may have another provider from makeAdverts, which does not know these
    // words.
    auto* adverts = dynamic_cast<ScriptedRewardedAdverts*>(&Device::Adverts());
    if (!adverts) return "ads: the advert provider is not scripted";
    if (args.size() != 1) return "ads: expected one of ready, none, fail, reward, close";
    std::string error = adverts->Command(args[0]);
    // Script commands run between frames, so the events they cause can be delivered now.
    if (error.empty()) adverts->DeliverPending();
    return error;
}

}  // namespace

// XDG_DATA_HOME wins over HOME, and an empty variable counts as unset. A home of "/home/u" and one
// of "/home/u/" both give the base "/home/u/.local/share", as slashes are not doubled.
std::string UserDataFolder(const char* dataHome, const char* home) {
    std::string base;
    if (dataHome && *dataHome) {
        base = dataHome;
    } else if (home && *home) {
        base = home;
        base += base.back() == '/' ? ".local/share" : "/.local/share";
    } else {
        return {};
    }
    if (base.back() != '/') base += '/';
    return base + "Kelvra/Disk Rider/";
}

std::filesystem::path DefaultDataDir() {
    // The folder SDL's preference path named before the headless executable stopped linking SDL,
    // so an existing save is found where it was.
    const std::string folder = UserDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (folder.empty()) {
        Log::Warn("no user data folder (neither XDG_DATA_HOME nor HOME is set); using the working folder");
        return std::filesystem::current_path() / "diskrider-data";
    }
    // Each missing level is made private to the user, as a fresh save folder should be.
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
        // The search starts at index 1 to pass over the root slash. For "/a/b/" the levels are
        // "/a" and then "/a/b"; the trailing slash is what brings in the last one.
        const std::string level = folder.substr(0, slash);
        if (::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) {
            Log::Warn("cannot make the user data folder {} ({}); using the working folder", level,
                      std::strerror(errno));
            return std::filesystem::current_path() / "diskrider-data";
        }
    }
    // mkdir leaves the mode of an existing folder alone, so the last level is made private
    // separately; existing levels above it keep their mode.
    std::filesystem::path dir = folder;
    ::chmod(dir.c_str(), 0700);
    return dir;
}

// Uninstalling comes first, so the old store has been asked to save and its lock is released
// before CommonServices opens a folder, which may be the same one.
void InstallHeadlessDevice(const DeviceOptions& options) {
    UninstallDevice();
    auto services = CommonServices(options);
    auto clock = std::make_unique<ManualClock>(options.clockStart.value_or(std::chrono::system_clock::now()));
    // Taken before the move on the next line empties the local pointer.
    services->manualClock = clock.get();
    services->clock = std::move(clock);
    services->system =
        std::make_unique<FixedSystemInfo>(LanguageOf(options), services->settings.productName,
                                          services->settings.packageIdentifier, options.canVibrate);
    services->analytics = std::make_unique<RecordingAnalytics>();
    services->vibrator = std::make_unique<RecordingVibrator>(options.canVibrate);
    services->adverts = std::make_unique<ScriptedRewardedAdverts>();
    services->speaker = options.makeSpeaker ? options.makeSpeaker() : nullptr;
    if (!services->speaker) services->speaker = std::make_unique<RecordingSpeaker>();
    Current() = std::move(services);
    ScriptCommands::Register("clock", ClockCommand);
    ScriptCommands::Register("ads", AdsCommand);
}

// Sets no manualClock, so Manual() returns nullptr, and registers no "clock" command of its own.
void InstallDesktopDevice(const DeviceOptions& options) {
    UninstallDevice();
    auto services = CommonServices(options);
    services->clock = std::make_unique<SystemClock>();
    // The make functions run while no device is installed, so they must not call the reference
    // accessors of Device: those would install a headless set that the assignment to Current()
    // below then replaces. A function that returns null is treated like a missing one.
    services->vibrator = options.makeVibrator ? options.makeVibrator() : nullptr;
    if (!services->vibrator) services->vibrator = std::make_unique<RecordingVibrator>(false);
    services->system = std::make_unique<FixedSystemInfo>(
        // Vibration feedback is there without a rumble device too: the game shakes the picture instead.
        LanguageOf(options), services->settings.productName, services->settings.packageIdentifier,
        options.canVibrate);
    if (options.inMemory || services->dataDir.empty())
        services->analytics = std::make_unique<RecordingAnalytics>();
    else
        services->analytics = std::make_unique<JsonLinesAnalytics>(services->dataDir / "analytics.jsonl");
    services->adverts = options.makeAdverts ? options.makeAdverts() : nullptr;
    if (!services->adverts) services->adverts = std::make_unique<ScriptedRewardedAdverts>();
    services->speaker = options.makeSpeaker ? options.makeSpeaker() : nullptr;
    if (!services->speaker) services->speaker = std::make_unique<RecordingSpeaker>();
    Current() = std::move(services);
    ScriptCommands::Register("ads", AdsCommand);
}

void UninstallDevice() {
    if (!Current()) return;
    // The base store's destructor does not save, so pending changes are handed over before the set
    // is destroyed.
    if (Current()->prefs) Current()->prefs->Save();
    Current().reset();
    // Script commands cannot be removed; these answers say plainly that nothing is installed.
    ScriptCommands::Register(
        "clock", [](const std::vector<std::string>&) { return std::string("clock: no device installed"); });
    ScriptCommands::Register(
        "ads", [](const std::vector<std::string>&) { return std::string("ads: no device installed"); });
}

// Nothing is saved or closed here: the store and the folder lock live on in the returned object.
// Its void pointer keeps Services private to this code, while the shared_ptr still remembers how
// to delete it as Services.
SuspendedDevice SuspendDevice() {
    return {std::shared_ptr<Services>(Current().release())};
}

// The uninstall happens even when `suspended` is empty, in which case no device is installed
// afterwards.
void ResumeDevice(SuspendedDevice suspended) {
    UninstallDevice();
    auto services = std::static_pointer_cast<Services>(suspended.services);
    if (!services) return;
    // A unique_ptr cannot take over from a shared_ptr, so the contents move into a new Services.
    // Services held by pointer keep their address, but settings, dataDir and folderInUse do not:
    // references to those from before the suspension must be fetched again.
    Current() = std::make_unique<Services>(std::move(*services));
    if (Current()->manualClock) ScriptCommands::Register("clock", ClockCommand);
    ScriptCommands::Register("ads", AdsCommand);
}

// Reads Current() directly, so a frame without a device does not install one.
void PumpDeviceEvents() {
    if (Current() && Current()->adverts) Current()->adverts->DeliverPending();
}

// Like the references from the accessors below, this one ends with the installed set and must not
// be kept across an uninstall or a new installation.
PreferenceStore& Device::Prefs() {
    return *Installed().prefs;
}
platform::Clock& Device::Clock() {
    return *Installed().clock;
}
platform::SystemInfo& Device::System() {
    return *Installed().system;
}
platform::Analytics& Device::Analytics() {
    return *Installed().analytics;
}
platform::Vibrator& Device::Vibrator() {
    return *Installed().vibrator;
}
platform::Speaker& Device::Speaker() {
    return *Installed().speaker;
}
platform::AndroidBridge& Device::AndroidBridge() {
    return *Installed().bridge;
}
platform::RewardedAdverts& Device::Adverts() {
    return *Installed().adverts;
}
const platform::Settings& Device::Settings() {
    return Installed().settings;
}
const std::filesystem::path& Device::DataDir() {
    return Installed().dataDir;
}
const std::string& Device::FolderInUse() {
    return Installed().folderInUse;
}
bool Device::IsInstalled() {
    return Current() != nullptr;
}
const DesktopNotificationPlugin* Device::Notifications() {
    return Current() ? Current()->notifications.get() : nullptr;
}
ManualClock* Device::Manual() {
    return Current() ? Current()->manualClock : nullptr;
}

}  // namespace platform
