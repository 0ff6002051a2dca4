/*
 * Simulates a rewarded advert with a few flags and the clock passed to the constructor. Load
 * starts a timer, Update turns elapsed time into the ready state and later into the reward, and
 * Show and Close begin and end the display. Each step queues an event through the base class.
 * Pointer input ends in Close only by way of the close button, while Draw and Texts both read
 * SecondsLeft, so picture and wording follow one countdown. Update must be called regularly,
 * because nothing else finishes a load.
 */
#include "DesktopAdverts.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "Localize.h"
#include "platform/core/Diagnostics.h"
#include "platform/render/Painter.h"

using platform::AdvertEvent;
using platform::AdvertEventInfo;
using platform::Color;
using platform::Rect;
using platform::Vec2;

namespace {
AdvertEventInfo Event(AdvertEvent kind, const std::string& unitId) {
    AdvertEventInfo info;
    info.event = kind;
    info.unitId = unitId;
    return info;
}
}  // namespace

DesktopRewardedAdverts::DesktopRewardedAdverts(std::function<double()> now) : now_(std::move(now)) {}

void DesktopRewardedAdverts::Initialise(const std::string&, std::function<void()> onInitialised) {
    if (onInitialised) QueueCall(std::move(onInitialised));
}

void DesktopRewardedAdverts::Load(const std::string& unitId) {
    unitId_ = unitId;
    // A load already under way keeps its start time, so repeated calls cannot postpone Loaded. No
    // load starts while an advert is ready or showing, so the next one has to be requested after
    // Close.
    if (ready_ || loading_ || showing_) return;
    loading_ = true;
    loadStarted_ = now_();
}

bool DesktopRewardedAdverts::IsReady(const std::string&) const {
    return ready_ && !showing_;
}

void DesktopRewardedAdverts::Show(const std::string& unitId) {
    // A refused show is reported as an event, and an advert already on screen keeps its countdown
    // untouched.
    if (!ready_ || showing_) {
        AdvertEventInfo failed = Event(AdvertEvent::DisplayFailed, unitId);
        failed.errorCode = kNotReadyError;
        Queue(failed);
        return;
    }
    unitId_ = unitId;
    ready_ = false;  // an advert is watched once; the game loads the next one
    showing_ = true;
    // Update grants the reward only while this is false, so without the reset a second advert
    // would never pay out.
    rewarded_ = false;
    pressOnClose_ = false;
    shownAt_ = now_();
    Queue(Event(AdvertEvent::Displayed, unitId_));
    platform::EventLog::Emit("desktop_advert_shown");
}

void DesktopRewardedAdverts::Update() {
    double now = now_();
    // With loadStarted_ at 10.0, an update at 10.9 does nothing and one at 11.0 makes the advert
    // ready. Clearing loading_ keeps Loaded to one event per load.
    if (loading_ && now - loadStarted_ >= kLoadSeconds) {
        loading_ = false;
        ready_ = true;
        Queue(Event(AdvertEvent::Loaded, unitId_));
    }
    // Time keeps running after the countdown, so rewarded_ is what stops later updates from
    // granting again.
    if (showing_ && !rewarded_ && now - shownAt_ >= kCountdownSeconds) {
        rewarded_ = true;
        AdvertEventInfo reward = Event(AdvertEvent::ReceivedReward, unitId_);
        reward.rewardLabel = "reward";
        reward.rewardAmount = 1;
        Queue(reward);
    }
}

double DesktopRewardedAdverts::SecondsLeft() const {
    if (!showing_) return 0;
    // Shown at 20.0, this gives 2.5 at 22.5, and 0 rather than a negative number at 26.0.
    return std::max(0.0, kCountdownSeconds - (now_() - shownAt_));
}

void DesktopRewardedAdverts::Close() {
    if (!showing_) return;
    // The countdown may have run out since the last update; the reward comes before hidden, as on a phone.
    Update();
    // Cleared only after Update, which grants nothing once showing_ is false.
    showing_ = false;
    Queue(Event(AdvertEvent::Hidden, unitId_));
}

Rect DesktopRewardedAdverts::CloseButtonRect(Vec2 area) {
    // In an area of 1080 by 1920 the size is 129.6 and the margin 43.2, so the button spans x
    // 907.2 to 1036.8 and y 1747.2 to 1876.8. The minimum of 24 pixels takes over below a width of
    // 200.
    float size = std::max(area.x * 0.12f, 24.0f);
    float margin = area.x * 0.04f;
    return {{area.x - margin - size, area.y - margin - size}, {area.x - margin, area.y - margin}};
}

bool DesktopRewardedAdverts::PointerDown(Vec2 position, Vec2 area) {
    if (!showing_) return false;
    // Only remembered here; the advert closes on release. A press beside the button is still
    // taken, so it cannot reach the game underneath.
    pressOnClose_ = CloseButtonRect(area).Contains(position);
    return true;
}

bool DesktopRewardedAdverts::PointerUp(Vec2 position, Vec2 area) {
    if (!showing_) return false;
    // Press and release must both hit the button, so sliding off it cancels the close.
    if (pressOnClose_ && CloseButtonRect(area).Contains(position)) Close();
    pressOnClose_ = false;
    return true;
}

DesktopRewardedAdverts::ShownTexts DesktopRewardedAdverts::Texts() const {
    Localize& table = Localize::Instance();
    const double left = SecondsLeft();
    ShownTexts texts;
    texts.title = table.Get("advert-title");
    // Rounding up shows 5 for 4.2 seconds left and 1 for 0.3, so the number 0 never appears before
    // the granted text.
    texts.middle = left > 0 ? std::to_string(static_cast<int>(std::ceil(left))) : table.Get("advert-granted");
    texts.hint = table.Get(left > 0 ? "advert-closing-loses" : "advert-close-to-collect");
    return texts;
}

void DesktopRewardedAdverts::Draw(platform::render::Painter& painter) const {
    if (!showing_) return;
    using platform::render::TextAlign;
    using platform::render::VerticalAlign;
    Vec2 area = painter.AreaSize();
    painter.Fill(Rect{{0, 0}, area}, Color{0.07f, 0.08f, 0.12f, 0.96f});
    int big = std::max(12, static_cast<int>(area.x * 0.07f));
    int small = std::max(10, static_cast<int>(area.x * 0.04f));
    const ShownTexts texts = Texts();
    painter.Text(Rect{{0, area.y * 0.62f}, {area.x, area.y * 0.72f}}, texts.title, big,
                 TextAlign::Center, VerticalAlign::Middle, Color{1, 1, 1, 1});

    double left = SecondsLeft();
    painter.Text(Rect{{0, area.y * 0.42f}, {area.x, area.y * 0.58f}}, texts.middle, left > 0 ? big * 2 : big,
                 TextAlign::Center, VerticalAlign::Middle, Color{1.0f, 0.84f, 0.25f, 1});
    painter.Text(Rect{{0, area.y * 0.32f}, {area.x, area.y * 0.4f}}, texts.hint, small, TextAlign::Center,
                 VerticalAlign::Middle, Color{0.8f, 0.84f, 0.9f, 1});

    // Runs from 0 to 1 as the countdown falls: 2 seconds left of 5 fill 0.6 of the bar.
    float progress = static_cast<float>(1.0 - left / kCountdownSeconds);
    Rect bar{{area.x * 0.15f, area.y * 0.27f},
             {area.x * 0.85f, area.y * 0.27f + std::max(6.0f, area.y * 0.008f)}};
    painter.FillRounded(bar, bar.Size().y * 0.5f, Color{1, 1, 1, 0.2f});
    Rect done{bar.min, {bar.min.x + bar.Size().x * progress, bar.max.y}};
    painter.FillRounded(done, bar.Size().y * 0.5f, Color{1.0f, 0.84f, 0.25f, 1});

    Rect close = CloseButtonRect(area);
    painter.FillRounded(close, close.Size().x * 0.5f, Color{1, 1, 1, 0.9f});
    painter.Text(close, "\xC3\x97", static_cast<int>(close.Size().y * 0.7f), TextAlign::Center,
                 VerticalAlign::Middle, Color{0.1f, 0.1f, 0.14f, 1});
}

std::unique_ptr<platform::RewardedAdverts> MakeDesktopRewardedAdverts() {
    auto start = std::chrono::steady_clock::now();
    // The start time is captured by value because the clock outlives this function. A steady clock
    // keeps changes to the system time from skipping or stretching the countdown.
    return std::make_unique<DesktopRewardedAdverts>(
        [start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); });
}
