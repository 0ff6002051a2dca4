#pragma once

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "AppUtil.h"
#include "CommonLibrary/Notification.h"
#include "EncryptedPrefs.h"
#include "Manager/AdManager.h"
#include "Manager/MoneyManager.h"
#include "game/buttons/ButtonWorld.h"
#include "platform/core/Application.h"
#include "platform/device/Device.h"

namespace economytest {

using Kelvra::Dialogs::DialogId;
using Kelvra::Manager::MoneyManager;

inline constexpr const char* kResultCollect = "ResultDialog(Clone)/Canvas/button_collect";
inline constexpr const char* kResumeCollect = "ResumeDialog(Clone)/Canvas/button_collect";

// The main scene as the game runs it, after the splash screen, with both money counters at their
// process-start values and a fresh notification service; the clock is the device's manual one.
class EconomyWorld : public buttontest::ButtonWorld {
public:
    explicit EconomyWorld(const std::vector<std::string>& prefs = {}) : ButtonWorld(Prepared(prefs)) {}
    ~EconomyWorld() {
        CommonLibrary::Notification::ResetForTests();
        Kelvra::Manager::AdManager::ResetForTests();
    }

    void Pause() { engine->SetPaused(true); }
    void Resume() { engine->SetPaused(false); }
    void AdvanceClock(std::chrono::seconds by) { platform::Device::Manual()->Advance(by); }
    // Away for that long: to the background, the clock moved on, back again.
    void Away(std::chrono::seconds by) {
        Pause();
        AdvanceClock(by);
        Resume();
        Frames(1);
    }

    // Taps, lets the runner run into the end wall and waits for the result dialog.
    void PlayUntilResult() {
        Tap();
        WaitForResult();
    }
    // Plays the tapped run to its ending, then sets what it earned (the stage's coins aside) before the
    // result dialog takes the amount.
    void FinishRunEarning(std::int64_t earnings) {
        for (int i = 0; i < 1200 && !AppUtil::IS_GAMEOVER; ++i) Frames(1);
        Kelvra::Manager::MoneyManager::blockDestroyMoney = earnings;
        WaitForResult();
    }
    void WaitForResult() {
        for (int i = 0; i < 1200 && !Dialogs().GetDialog(DialogId::ResultDialog); ++i) Frames(1);
        ASSERT_NE(Dialogs().GetDialog(DialogId::ResultDialog), nullptr) << "the run never ended";
    }
    // Plays a script of tests/data/scripts from now on, as if its frame numbers counted from this frame,
    // until the result dialog opens.
    void PlayUntilResult(const std::string& scriptName) {
        std::istringstream lines(runtest::ScriptText(scriptName));
        std::ostringstream shifted;
        const auto now = static_cast<long>(engine->FrameCount());
        for (std::string line; std::getline(lines, line);) {
            if (line.empty() || line[0] == '#') continue;
            const std::size_t space = line.find(' ');
            shifted << std::stol(line.substr(0, space)) + now << line.substr(space) << "\n";
        }
        PlayScript(shifted.str(), 2000, [&] { return Dialogs().GetDialog(DialogId::ResultDialog) != nullptr; });
        ASSERT_NE(Dialogs().GetDialog(DialogId::ResultDialog), nullptr) << scriptName << " never ended";
    }
    // Clicks a collect button and runs the frames in which the next scene loads and starts.
    void Collect(const std::string& path) {
        Click(path);
        Frames(2);
    }

    static std::string Stored(std::string_view key) { return EncryptedPrefs::LoadString(key, "<none>"); }
    std::int64_t Money() { return Player().Money(); }
    const platform::Json* Last(const std::string& event) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->value("event", "") == event) return &*it;
        return nullptr;
    }

private:
    static const std::vector<std::string>& Prepared(const std::vector<std::string>& prefs) {
        platform::Application::SetSplashFinished(true);
        MoneyManager::ResetCounters();
        Kelvra::Manager::AdManager::ResetForTests();
        CommonLibrary::Notification::ResetForTests();
        return prefs;
    }
};

// Past the first play and the first paid power upgrade: offline rewards can be offered.
inline const std::vector<std::string> kReturningPlayer{"IS_FIRST_PLAY=False", "IS_FIRST_LEVELUP_POWER=False"};

}  // namespace economytest
