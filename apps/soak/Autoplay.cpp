/*
 * Plays the game at random and reports trouble as an error text, empty when all went well.
 * BeforeFrame first runs the queued commands that are due, then may disturb the device, and then
 * either lets bot_ play or picks an action to suit the open dialog. Actions mostly go through Run
 * as script commands, with follow-ups queued by Later. The members paused_, pointerDown_ and
 * busyUntil_ hold back new actions until earlier ones are over. Choices draw on random_, which the
 * constructor seeds.
 */
#include "soak/Autoplay.h"

#include "AppUtil.h"
#include "Controller/PlayerController.h"
#include "Dialogs/DialogId.h"
#include "Manager/DialogManager.h"
#include "diskrider/BuiltInCommands.h"
#include "diskrider/GameApp.h"
#include "diskrider/ScriptTarget.h"
#include "fmt/format.h"
#include "platform/core/Engine.h"

namespace {

using Kelvra::Dialogs::DialogId;

constexpr const char* kUpgrades[] = {
    "TopDialog(Clone)/Canvas/power/button_upgrade_power",
    "TopDialog(Clone)/Canvas/speed/button_upgrade_speed",
    "TopDialog(Clone)/Canvas/earning/button_upgrade_earning",
    "TopDialog(Clone)/Canvas/power/button_upgrade_video_power",
    "TopDialog(Clone)/Canvas/speed/button_upgrade_video_speed",
    "TopDialog(Clone)/Canvas/earning/button_upgrade_video_earning",
};
constexpr const char* kResultCollect = "ResultDialog(Clone)/Canvas/button_collect";
constexpr const char* kResultVideo = "ResultDialog(Clone)/Canvas/button_video";
constexpr const char* kResumeCollect = "ResumeDialog(Clone)/Canvas/button_collect";
constexpr const char* kResumeVideo = "ResumeDialog(Clone)/Canvas/button_video";
constexpr const char* kAdverts[] = {"ready", "none", "fail", "reward", "close"};

// Asked before a click, so a button that is not there leads to no click instead of one on a
// missing target.
bool Exists(platform::Engine& engine, const char* path) {
    return FindScriptTarget(engine, path).object != nullptr;
}

}  // namespace

Autoplay::Autoplay(GameApp& app, std::uint64_t seed) : app_(app), random_(seed) {
    // Run looks commands up by name, so the built-in ones have to be registered before the first
    // frame.
    RegisterBuiltInScriptCommands();
}

platform::Engine& Autoplay::engine() {
    return app_.engine();
}

void Autoplay::Later(int frames, std::string name, std::vector<std::string> args) {
    later_.push_back({frame_ + frames, std::move(name), std::move(args)});
}

std::string Autoplay::Run(const std::string& name, std::vector<std::string> args) {
    const platform::ScriptCommands::Command* command = platform::ScriptCommands::Find(name);
    if (!command) return "no command " + name;
    // Set for the current frame even when the check below refuses the click; BeforeFrame clears
    // it.
    clicked_ = clicked_ || name == "click";
    if (command->check) {
        if (std::string problem = command->check(args); !problem.empty()) return problem;
    }
    return command->run(*this, args);
}

std::string Autoplay::BeforeFrame() {
    ++frame_;
    clicked_ = false;
    for (std::size_t i = 0; i < later_.size();) {
        // Due entries are removed without advancing i, so those that fall due together run in the
        // order they were queued.
        if (later_[i].frame > frame_) {
            ++i;
            continue;
        }
        Pending due = std::move(later_[i]);
        later_.erase(later_.begin() + static_cast<std::ptrdiff_t>(i));
        // Cleared before the command runs, so a new action may start in this same frame.
        if (due.name == "up" || due.name == "cancel") pointerDown_ = false;
        if (due.name == "resume") paused_ = false;
        if (std::string problem = Run(due.name, due.args); !problem.empty()) return problem;
    }
    if (std::string problem = DeviceMischief(); !problem.empty()) return problem;
    // The resume that ends this pause comes from later_, which is served above; returning before
    // that loop would leave the game paused for good.
    if (paused_) return {};
    auto* dialogs = Kelvra::Manager::DialogManager::Instance();
    // No dialog reads as an identifier no dialog has.
    const auto none = static_cast<DialogId>(-1);
    const DialogId current = dialogs ? dialogs->GetCurrentDialogId().value_or(none) : none;
    // An offline reward offered before the bot's start tap is collected first; the bot waits for the
    // top dialog.
    if (bot_ && !(current == DialogId::ResumeDialog && !AppUtil::IS_PLAYING)) {
        std::string problem = bot_->BeforeFrame(frame_, {1, 1});
        // The bot goes once it asks to quit, but botSettings_ stays behind for DescribeBot.
        if (bot_->QuitRequested()) bot_.reset();
        return problem;
    }
    if (frame_ < busyUntil_ || pointerDown_) return {};

    if (current == DialogId::ResultDialog) return OnResult();
    // Forgets the last result dialog, so the wait in OnResult starts afresh for the next one.
    resultSeen_ = -1;
    if (current == DialogId::ResumeDialog) {
        // Set whether or not a button is found: after a try at frame 100 the next comes no sooner
        // than frame 108.
        busyUntil_ = frame_ + 8;
        const char* button = Chance(0.3) && Exists(engine(), kResumeVideo) ? kResumeVideo : kResumeCollect;
        if (Exists(engine(), button)) return Run("click", {button});
        return {};
    }
    if (AppUtil::IS_PLAYING) return WhilePlaying();
    if (current == DialogId::TopDialog) return OnTopDialog();
    return {};
}

std::string Autoplay::Describe() {
    auto* dialogs = Kelvra::Manager::DialogManager::Instance();
    std::string open;
    if (dialogs)
        for (DialogId id : dialogs->OpenDialogIds()) open += std::to_string(static_cast<int>(id)) + " ";
    const auto current = dialogs ? dialogs->GetCurrentDialogId() : std::nullopt;
    return "dialogs open [" + open + "] current " +
           (current ? std::to_string(static_cast<int>(*current)) : "none") + ", playing " +
           std::to_string(bool(AppUtil::IS_PLAYING)) + " goaled " + std::to_string(bool(AppUtil::IS_GOALED)) +
           " gameover " + std::to_string(bool(AppUtil::IS_GAMEOVER)) + ", bot " +
           std::to_string(bot_.has_value()) + " paused " + std::to_string(paused_) + " pointer down " +
           std::to_string(pointerDown_) + ", scene " + engine().SceneName() + RunnerPlace();
}

std::string Autoplay::DescribeBot(int levelCount) const {
    if (!botSettings_) return "no bot has played yet";
    // For a float, fmt's plain {} writes the shortest text that reads back as the same value, so
    // the skill loses no precision here.
    return fmt::format(
        "bot skill {} seed {}; alone: diskrider --headless --bot --bot-skill {} --seed {} "
        "--pref LEVEL_COUNT={}",
        botSettings_->skill, botSettings_->seed, botSettings_->skill, botSettings_->seed, levelCount);
}

std::string Autoplay::RunnerPlace() {
    auto* runner = engine().FindObjectOfType<Kelvra::Controller::PlayerController>();
    if (!runner) return ", no runner";
    const platform::Vec3 at = runner->transform().Position();
    std::string stage;
    engine().VisitActive([&](platform::GameObject& object) {
        // With position 0, rfind tests for a prefix. The stage name stays empty when no active
        // object has it.
        if (object.Name().rfind("Stage_", 0) != 0) return false;
        stage = object.Name();
        return true;
    });
    return fmt::format(", runner at ({:.2f}, {:.2f}, {:.2f}) on {}", at.x, at.y, at.z, stage);
}

std::string Autoplay::OnTopDialog() {
    busyUntil_ = frame_ + 8;
    if (Chance(0.6)) {
        // A video upgrade shows only while it is on offer; the paid one stands in its place.
        const char* button = kUpgrades[Between(0, 5)];
        return Exists(engine(), button) ? Run("click", {button}) : std::string();
    }
    // The bot taps the play area to start the run and plays it, at a skill of its own for each run.
    const float skill = std::uniform_real_distribution<float>(0.0f, 1.0f)(random_);
    botSettings_ = bot::Bot::Settings{skill, random_(), /*quitAfterRun=*/true};
    bot_.emplace(engine(), *botSettings_);
    return bot_->BeforeFrame(frame_, {1, 1});
}

std::string Autoplay::WhilePlaying() {
    if (!Chance(0.2)) return {};
    // A drag up or down tilts the arms; it lasts a few frames.
    const int x = Between(200, 880);
    const int y = Between(300, 1600);
    const int frames = Between(2, 20);
    // Stays set until the queued up or cancel falls due, which keeps other taps and a new pause
    // out of the drag.
    pointerDown_ = true;
    // With frames at 5 the moves come at +1 to +4 and the end at +5. The random step is multiplied
    // by f, so the drag can stray further as it goes on: y 1500 with a step of 50 at f = 10 gives
    // 2000, which is cut to 1919 to stay on the screen.
    for (int f = 1; f < frames; ++f)
        Later(f, "move", {std::to_string(x), std::to_string(std::clamp(y + Between(-60, 60) * f, 0, 1919))});
    Later(frames, Chance(0.05) ? "cancel" : "up", {});
    return Run("down", {std::to_string(x), std::to_string(y)});
}

std::string Autoplay::OnResult() {
    if (resultSeen_ < 0) resultSeen_ = frame_;
    // Waits 20 frames from the first sight of the dialog: seen at frame 100, it is answered from
    // frame 120 on.
    if (frame_ - resultSeen_ < 20) return {};
    busyUntil_ = frame_ + 8;
    const char* button = Chance(0.3) && Exists(engine(), kResultVideo) ? kResultVideo : kResultCollect;
    if (Exists(engine(), button)) return Run("click", {button});
    // A result dialog without a collect button: the scene is reloaded as a collect would.
    clicked_ = true;
    // No click command runs on this path, which is why clicked_ is set by hand.
    engine().LoadScene("MainScene");
    return {};
}

std::string Autoplay::DeviceMischief() {
    // "reward" and "close" are refused while no advert shows: the player just tapped at nothing.
    // An advert on screen is watched to its end or closed before long.
    if (Chance(0.01)) (void)Run("ads", {kAdverts[Between(0, 4)]});
    if (!paused_ && !pointerDown_ && Chance(0.002)) {
        paused_ = true;
        // Queued before the pause is sent, so paused_ is cleared later even if that command
        // reports a problem.
        Later(Between(1, 30), "resume", {});
        // Away from a few seconds to hours, now and then with the clock set back.
        const int seconds = Chance(0.15) ? -Between(60, 86400) : Between(1, 4 * 3600);
        if (std::string problem = Run("pause"); !problem.empty()) return problem;
        // The text needs its sign, and to_string writes just the minus: -120 stays "-120" while
        // 3600 becomes "+3600".
        return Run("clock", {(seconds < 0 ? "" : "+") + std::to_string(seconds)});
    }
    return {};
}
