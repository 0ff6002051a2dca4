#include "soak/GameUnderTest.h"

#include "EncryptedPrefs.h"
#include "Manager/MoneyManager.h"
#include "Util/Constants.h"
#include "platform/core/Diagnostics.h"
#include "platform/device/Device.h"

Collectable CurrentOffer() {
    return {Kelvra::Manager::MoneyManager::blockDestroyMoney,
            Kelvra::Manager::MoneyManager::offlineRewardMoney};
}

void SeedDataFolder(const std::filesystem::path& dataDir, std::int64_t money) {
    platform::DeviceOptions device;
    device.dataDir = dataDir;
    device.assetRoot = DISKRIDER_ASSET_DIR;
    platform::InstallHeadlessDevice(device);
    if (!EncryptedPrefs::HasKey(Kelvra::Util::Constants::KEY::CURRENT_MONEY))
        EncryptedPrefs::SaveString(Kelvra::Util::Constants::KEY::CURRENT_MONEY, std::to_string(money));
    platform::UninstallDevice();
}

GameUnderTest::GameUnderTest(const std::filesystem::path& dataDir, std::uint64_t seed) {
    AppOptions options;
    options.headless = true;
    options.assets = DISKRIDER_ASSET_DIR;
    options.dataDir = dataDir;
    options.seed = seed;
    app_ = std::make_unique<GameApp>(options);
    platform::EventLog::SetSink([this](const std::string& line) {
        if (line.find("\"event\":\"scene_loaded\"") != std::string::npos) sceneLoaded_ = true;
    });
    started_ = app_->Start();
    if (!started_) startError_ = app_->StartupError();
    play_ = std::make_unique<Autoplay>(*app_, seed);
}

GameUnderTest::~GameUnderTest() {
    platform::EventLog::SetSink(nullptr);
    play_.reset();
    app_.reset();
}

GameUnderTest::Step GameUnderTest::Frame() {
    Step step;
    step.before = LiveRecord();
    step.offer = CurrentOffer();
    sceneLoaded_ = false;
    {
        // Whatever the commands before the frame save belongs to the frame's transaction.
        platform::PreferenceStore::Batch batch(platform::Device::Prefs());
        step.fault = play_->BeforeFrame();
        app_->Frame(1.0f / 60.0f);
    }
    step.after = LiveRecord();
    if (step.after.power + step.after.hp + step.after.earning >
        step.before.power + step.before.hp + step.before.earning)
        step.activity |= Autoplay::Upgrade;
    if (Worth(step.after) > Worth(step.before)) step.activity |= Autoplay::Collect;
    if (step.after.playCount > step.before.playCount) step.activity |= Autoplay::RunEnd;
    if (sceneLoaded_) step.activity |= Autoplay::Reload;
    if (play_->ClickedThisFrame()) step.activity |= Autoplay::Clicked;
    if (step.fault.empty()) step.fault = WhyNotOneActionApart(step.before, step.offer, step.after);
    if (step.fault.empty()) step.fault = WhyUnsound(step.after);
    return step;
}
