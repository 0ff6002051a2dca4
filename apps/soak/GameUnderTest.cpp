/*
 * Runs one headless game under the autoplayer and turns each frame into a verdict on the player's
 * progress. Frame reads the live record, lets the autoplayer act and the game advance inside one
 * batch of saves, then reads the record again and has the rules of Record.h judge the change.
 * Amounts seen on collect buttons are remembered between frames, since a payment can arrive after
 * its button is gone. SeedDataFolder installs a device of its own for a moment, so it has to
 * finish before a game is built on the folder.
 */
#include "soak/GameUnderTest.h"

#include <algorithm>

#include "EncryptedPrefs.h"
#include "Manager/DialogManager.h"
#include "Manager/MoneyManager.h"
#include "UI/ButtonCollect.h"
#include "UI/ButtonResumeCollect.h"
#include "UI/ButtonVideResumeCollect.h"
#include "UI/ButtonVideoCollect.h"
#include "Util/Constants.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"

Collectable CurrentOffer() {
    // One slot for each kind of collect button: the amount of the last one found, 0 when none is.
    Collectable offer;
    auto take = [](const auto& buttons) { return buttons.empty() ? std::int64_t{0} : buttons.back()->coin; };
    offer.amounts = {take(platform::FindObjectsOfType<Kelvra::UI::ButtonCollect>()),
                     take(platform::FindObjectsOfType<Kelvra::UI::ButtonVideoCollect>()),
                     take(platform::FindObjectsOfType<Kelvra::UI::ButtonResumeCollect>()),
                     take(platform::FindObjectsOfType<Kelvra::UI::ButtonVideResumeCollect>())};
    return offer;
}

void SeedDataFolder(const std::filesystem::path& dataDir, std::int64_t money) {
    platform::DeviceOptions device;
    device.dataDir = dataDir;
    device.assetRoot = DISKRIDER_ASSET_DIR;
    platform::InstallHeadlessDevice(device);
    // A folder that already holds money keeps its amount, so a repeated test goes on from the
    // earlier record.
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
    // The sink captures this object, so it is detached first; the autoplayer holds a reference to
    // the game and goes before it.
    platform::EventLog::SetSink(nullptr);
    play_.reset();
    app_.reset();
}

void GameUnderTest::NoteOffer() {
    // Collect buttons live on the result and resume dialogs only.
    auto* dialogs = Kelvra::Manager::DialogManager::Instance();
    if (!dialogs || (!dialogs->GetDialog(Kelvra::Dialogs::DialogId::ResultDialog) &&
                     !dialogs->GetDialog(Kelvra::Dialogs::DialogId::ResumeDialog)))
        return;
    const Collectable now = CurrentOffer();
    // A zero leaves the remembered amount alone: {0, 120, 0, 0} remembered and {40, 0, 0, 0} on
    // screen give {40, 120, 0, 0}.
    for (std::size_t i = 0; i < now.amounts.size(); ++i)
        if (now.amounts[i] > 0) offer_.amounts[i] = now.amounts[i];
}

GameUnderTest::Step GameUnderTest::Frame() {
    Step step;
    step.before = LiveRecord();
    step.offer = offer_;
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
    // An upgrade granted by a video counts here too: the level rises while the money stays, so the
    // worth goes up by that level's cost. A bought one leaves the worth as it was.
    if (Worth(step.after) > Worth(step.before)) step.activity |= Autoplay::Collect;
    if (step.after.playCount > step.before.playCount) step.activity |= Autoplay::RunEnd;
    if (sceneLoaded_) step.activity |= Autoplay::Reload;
    if (play_->ClickedThisFrame()) step.activity |= Autoplay::Clicked;
    if (step.fault.empty()) step.fault = WhyNotOneActionApart(step.before, step.offer, step.after);
    if (step.fault.empty()) step.fault = WhyUnsound(step.after);
    // An offer already paid must not excuse a second gain later, so the memory is emptied before
    // NoteOffer reads what is on screen now.
    if (step.activity & (Autoplay::Collect | Autoplay::Reload)) offer_ = {};
    NoteOffer();
    return step;
}
