#include "Bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "BotPlanner.h"
#include "BotView.h"
#include "Manager/DialogManager.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Layout.h"

namespace bot {
namespace {

using Kelvra::Dialogs::DialogId;

// Frames the bot waits on the top dialog before its tap, and how long the tap is held.
constexpr int kReadyFrames = 20;
// Frames the result stays on screen before the bot leaves or collects, and a press's length there.
constexpr int kResultFramesHeadless = 30;
constexpr int kResultFramesWindow = 120;
constexpr int kCollectPressFrames = 6;
// The pointer stays this far inside the script screen; beyond it the bot lifts and presses again.
constexpr float kScreenMargin = 40.0f;
constexpr float kScriptHeight = 1920.0f;
// A drag of this many pixels turns the arms by one degree.
constexpr float kPixelsPerDegree = 2.0f;

std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

// The button that takes the run's earnings on the result dialog: the first active button whose name
// says "collect" and not "video", else the first active one.
platform::GameObject* CollectButton(platform::GameObject& dialog) {
    platform::GameObject* first = nullptr;
    for (platform::Button* button : dialog.GetComponentsInChildren<platform::Button>()) {
        platform::GameObject& object = button->gameObject();
        if (!object.ActiveInHierarchy()) continue;
        const std::string& name = object.Name();
        if (name.find("collect") != std::string::npos && name.find("video") == std::string::npos) return &object;
        if (!first) first = &object;
    }
    return first;
}

}  // namespace

Bot::Bot(platform::Engine& engine, Settings settings)
    : engine_(engine), settings_(settings), random_(settings.seed * 0x9E3779B97F4A7C15ull + 0xB07) {
    settings_.skill = std::clamp(settings_.skill, 0.0f, 1.0f);
}

void Bot::Later(int frames, std::string name, std::vector<std::string>) {
    later_.emplace_back(frame_ + std::max(frames, 1), std::move(name));
}

std::string Bot::Pointer(const std::string& kind, platform::Vec2 point) {
    const platform::ScriptCommands::Command* command = platform::ScriptCommands::Find(kind);
    if (!command) return "the bot needs the script command '" + kind + "'";
    platform::ScriptCommands::Args args;
    if (kind != "up") args = {Number(point.x), Number(point.y)};
    if (std::string problem = command->run(*this, args); !problem.empty()) return problem;
    pointer_ = point;
    held_ = kind != "up";
    platform::EventLog::Emit("bot_input", [&] { return platform::Json{{"kind", kind}, {"y", point.y}}; });
    return {};
}

std::string Bot::Release() { return held_ ? Pointer("up", pointer_) : std::string(); }

float Bot::Aimed(float plan) {
    const float spread = (1.0f - settings_.skill) * kWorstAimDegrees;
    if (std::abs(plan - lastPlan_) >= 1.0f) {
        lastPlan_ = plan;
        aimError_ = spread > 0 ? std::normal_distribution<float>(0.0f, spread)(random_) : 0.0f;
    }
    return std::clamp(plan + aimError_, 0.0f, 90.0f);
}

std::string Bot::BeforeFrame(int frame, platform::Vec2 scale) {
    frame_ = frame;
    scale_ = scale;
    for (std::size_t i = 0; i < later_.size();) {
        if (later_[i].first > frame) {
            ++i;
            continue;
        }
        const std::string name = later_[i].second;
        later_.erase(later_.begin() + static_cast<std::ptrdiff_t>(i));
        if (name == "up")
            if (std::string problem = Release(); !problem.empty()) return problem;
    }
    if (releaseNextFrame_) {
        releaseNextFrame_ = false;
        return Release();
    }

    const BotView view = ReadBotView(engine_);
    if (view.gameOver) {
        commandedAngle_ = -1;
        plans_.clear();
        if (!collectPressed_)
            if (std::string problem = Release(); !problem.empty()) return problem;
        return AfterRun();
    }
    endedFrames_ = 0;
    collectPressed_ = false;
    if (view.playing) {
        // The plan this frame, seen late and aimed off as the skill says.
        plans_.push_back(BotPlanner::ChooseAngle(view));
        const auto delay = static_cast<std::size_t>(
            std::lround((1.0f - settings_.skill) * kSlowestReactionSeconds * 60.0f));
        while (plans_.size() > delay + 1) plans_.pop_front();
        const std::optional<float> plan = plans_.front();
        return PlayRun(view.armAngle, plan ? std::optional<float>(Aimed(*plan)) : std::nullopt);
    }

    // Ready: the top dialog (or nothing) is current; a tap on the open play area starts the run.
    const bool canStart = !view.currentDialog || *view.currentDialog == DialogId::TopDialog;
    if (!canStart || held_) {
        readyFrames_ = 0;
        return later_.empty() ? Release() : std::string();  // a press on a button lifts when it is due
    }
    if (++readyFrames_ < kReadyFrames) return {};
    readyFrames_ = 0;
    releaseNextFrame_ = true;
    return Pointer("down", kHoldPoint);
}

std::string Bot::PlayRun(float measuredAngle, std::optional<float> plannedAngle) {
    if (!held_) {
        // A new press starts aiming from the arms' present tilt.
        holdOriginY_ = kHoldPoint.y;
        holdStartAngle_ = measuredAngle;
        commandedAngle_ = measuredAngle;
        return Pointer("down", kHoldPoint);
    }
    if (!plannedAngle || std::abs(*plannedAngle - commandedAngle_) < 0.5f) return {};
    const float y = holdOriginY_ + kPixelsPerDegree * (*plannedAngle - holdStartAngle_) / scale_.y;
    if (y < kScreenMargin || y > kScriptHeight - kScreenMargin) return Release();  // press again next frame
    commandedAngle_ = *plannedAngle;
    return Pointer("move", {kHoldPoint.x, y});
}

std::string Bot::AfterRun() {
    auto* dialogs = Kelvra::Manager::DialogManager::Instance();
    const bool resultShown = dialogs && dialogs->isCurrentDialogId(DialogId::ResultDialog);
    if (!resultShown) return {};
    ++endedFrames_;
    if (settings_.quitAfterRun) {
        if (endedFrames_ >= kResultFramesHeadless) Quit();
        return {};
    }
    if (endedFrames_ < kResultFramesWindow || collectPressed_) return {};
    platform::GameObject* button = CollectButton(*dialogs->GetDialog(DialogId::ResultDialog));
    const std::optional<platform::Vec2> centre = button ? platform::FindRectCentre(*button) : std::nullopt;
    if (!centre) return {};
    collectPressed_ = true;
    Later(kCollectPressFrames, "up", {});
    return Pointer("down", *centre / scale_);
}

}  // namespace bot
