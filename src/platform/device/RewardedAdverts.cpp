/*
 * Delivers advert events to subscribers and plays an advert provider that is driven by script
 * words. Load, Show and Command change a few state flags and queue events; handlers run only when
 * DeliverPending is called, so a caller is never re-entered from its own request. An advert goes
 * from loaded to showing to closed, and each showing uses up the loaded one.
 */
#include "platform/device/RewardedAdverts.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace platform {
namespace {
AdvertEventInfo Make(AdvertEvent event, const std::string& unitId, int errorCode = 0) {
    AdvertEventInfo info;
    info.event = event;
    info.unitId = unitId;
    info.errorCode = errorCode;
    return info;
}
}  // namespace

const char* AdvertEventName(AdvertEvent event) {
    switch (event) {
        case AdvertEvent::Loaded:
            return "loaded";
        case AdvertEvent::LoadFailed:
            return "load_failed";
        case AdvertEvent::DisplayFailed:
            return "display_failed";
        case AdvertEvent::Displayed:
            return "displayed";
        case AdvertEvent::Clicked:
            return "clicked";
        case AdvertEvent::Hidden:
            return "hidden";
        case AdvertEvent::ReceivedReward:
            return "received_reward";
    }
    // Reached only by a value outside the enumerators above.
    return "unknown";
}

std::size_t RewardedAdverts::Subscribe(AdvertEvent event, Handler handler) {
    // Ids only grow, so an old id passed to Unsubscribe cannot remove a later subscription.
    subscriptions_.push_back({++lastId_, event, std::move(handler)});
    return lastId_;
}

void RewardedAdverts::Unsubscribe(std::size_t id) {
    std::erase_if(subscriptions_, [id](const Subscription& s) { return s.id == id; });
}

std::size_t RewardedAdverts::SubscriberCount(AdvertEvent event) const {
    return static_cast<std::size_t>(
        std::count_if(subscriptions_.begin(), subscriptions_.end(), [event](const Subscription& s) { return s.event == event; }));
}

void RewardedAdverts::DeliverPending() {
    // Most frames have nothing to deliver; they must not pay for the batch below (a deque allocates).
    if (calls_.empty() && queue_.empty()) return;
    // Calls run before the events are taken, so events they queue still belong to the batch below.
    // Each call leaves the queue before it runs, which lets it queue further calls; those run in
    // this same loop.
    while (!calls_.empty()) {
        auto call = std::move(calls_.front());
        calls_.pop_front();
        call();
    }
    // Handlers may load or show again, which queues more events; those wait for the next delivery.
    std::deque<AdvertEventInfo> batch;
    batch.swap(queue_);
    for (const auto& info : batch) {
        // The handlers are copied because one may subscribe or unsubscribe while running, which
        // would disturb a loop over the list itself. Such a change counts from the next event on.
        std::vector<Handler> handlers;
        for (const auto& s : subscriptions_)
            if (s.event == info.event) handlers.push_back(s.handler);
        for (const auto& handler : handlers) {
            // One handler's exception is logged, and the remaining handlers still get the event.
            try {
                handler(info);
            } catch (const std::exception& error) {
                Log::Error("advert event {} handler failed: {}", AdvertEventName(info.event), error.what());
            }
        }
    }
}

void ScriptedRewardedAdverts::Initialise(const std::string&, std::function<void()> onInitialised) {
    initialised_ = true;
    // Queued even though the work is already done, so the callback arrives through DeliverPending
    // as the events do.
    if (onInitialised) QueueCall(std::move(onInitialised));
}

void ScriptedRewardedAdverts::Load(const std::string& unitId) {
    ++loadRequests_;
    unitId_ = unitId;
    // An advert is already waiting, so the request is counted but queues no second Loaded event.
    if (ready_) return;
    switch (mode_) {
        case Mode::Ready:
            ready_ = true;
            Queue(Make(AdvertEvent::Loaded, unitId));
            break;
        case Mode::Fail:
            Queue(Make(AdvertEvent::LoadFailed, unitId, kNoFillError));
            break;
        case Mode::None:
            // No event is queued: the request stays open until SetMode picks another mode. Several
            // loads in this state share one flag and so end in one answer.
            loadPending_ = true;
            break;
    }
}

bool ScriptedRewardedAdverts::IsReady(const std::string& unitId) const {
    return ready_ && unitId == unitId_;
}

void ScriptedRewardedAdverts::Show(const std::string& unitId) {
    ++showRequests_;
    closed_ = false;  // a reward from now on is not the closed advert's
    // A second advert cannot start over one being shown, even if it is loaded; it then stays ready
    // for a later Show.
    if (!IsReady(unitId) || showing_) {
        Queue(Make(AdvertEvent::DisplayFailed, unitId, -1));
        return;
    }
    ready_ = false;
    showing_ = true;
    closed_ = false;
    Queue(Make(AdvertEvent::Displayed, unitId));
}

// Changing the mode answers a load left open by Mode::None. With one such load counted, "ready"
// calls Load again, the count goes to 2 and back to 1, and Loaded is queued. With no open load,
// "ready" only decides how the next one ends.
void ScriptedRewardedAdverts::SetMode(Mode mode) {
    mode_ = mode;
    if (mode == Mode::None) ready_ = false;  // the loaded advert expired
    if (!loadPending_ || mode == Mode::None) return;
    loadPending_ = false;
    // Load returns early while an advert is ready, so the flag has to be down for the open request
    // to be answered.
    ready_ = false;
    Load(unitId_);
    --loadRequests_;  // completing the pending request is not a new one
}

// Returns an empty string on success, which AdsCommand takes as the sign to deliver the queued
// events.
std::string ScriptedRewardedAdverts::Command(const std::string& word) {
    if (word == "ready")
        SetMode(Mode::Ready);
    else if (word == "none")
        SetMode(Mode::None);
    else if (word == "fail")
        SetMode(Mode::Fail);
    else if (word == "reward" || word == "close") {
        // SDKs promise no order: a reward may follow the close of its advert.
        if (word == "reward" && !showing_ && !closed_)
            return "ads reward: no advert is being shown or was just closed";
        if (word == "close" && !showing_) return "ads close: no advert is being shown";
        if (word == "reward") {
            AdvertEventInfo info = Make(AdvertEvent::ReceivedReward, unitId_);
            info.rewardLabel = "reward";
            info.rewardAmount = 1;
            Queue(std::move(info));
        } else {
            showing_ = false;
            // Lets a "reward" after this "close" be accepted, giving Hidden and then
            // ReceivedReward; the next Show ends that chance.
            closed_ = true;
            Queue(Make(AdvertEvent::Hidden, unitId_));
        }
    } else {
        return "ads: expected ready, none, fail, reward or close, got '" + word + "'";
    }
    return {};
}

}  // namespace platform
