#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class AdvertEvent { Loaded, LoadFailed, DisplayFailed, Displayed, Clicked, Hidden, ReceivedReward };

const char* AdvertEventName(AdvertEvent event);

struct AdvertEventInfo {
    AdvertEvent event = AdvertEvent::Loaded;
    std::string unitId;
    int errorCode = 0;        // the two failure events
    std::string rewardLabel;  // the received-reward event
    int rewardAmount = 0;
};

// The rewarded-advert SDK. Events are queued and handed to subscribers only by DeliverPending, which
// the front end calls between frames, so no handler ever runs inside a frame.
class RewardedAdverts {
public:
    using Handler = std::function<void(const AdvertEventInfo&)>;
    virtual ~RewardedAdverts() = default;

    // Starts the SDK with its key; onInitialised runs (between frames) once the SDK is up.
    virtual void Initialise(const std::string& sdkKey, std::function<void()> onInitialised) = 0;
    virtual void Load(const std::string& unitId) = 0;
    virtual bool IsReady(const std::string& unitId) const = 0;
    virtual void Show(const std::string& unitId) = 0;

    // Handlers stay until unsubscribed; the id is for Unsubscribe.
    std::size_t Subscribe(AdvertEvent event, Handler handler);
    void Unsubscribe(std::size_t id);
    // How many handlers are subscribed to the event.
    std::size_t SubscriberCount(AdvertEvent event) const;
    // How many handlers are subscribed in all (a game that subscribes again on every scene load leaks them).
    std::size_t SubscriptionCount() const { return subscriptions_.size(); }
    // Hands every queued event to its subscribers, in the order they were queued.
    void DeliverPending();
    bool HasPending() const { return !queue_.empty(); }

protected:
    void Queue(AdvertEventInfo info) { queue_.push_back(std::move(info)); }
    void QueueCall(std::function<void()> call) { calls_.push_back(std::move(call)); }

private:
    struct Subscription {
        std::size_t id;
        AdvertEvent event;
        Handler handler;
    };
    std::vector<Subscription> subscriptions_;
    std::deque<AdvertEventInfo> queue_;
    std::deque<std::function<void()>> calls_;
    std::size_t lastId_ = 0;
};

// An SDK driven by script commands, for headless runs and tests. The mode decides how loads end:
// None leaves them pending (no fill), Ready makes them succeed, Fail makes them fail.
class ScriptedRewardedAdverts final : public RewardedAdverts {
public:
    enum class Mode { None, Ready, Fail };
    static constexpr int kNoFillError = 204;

    void Initialise(const std::string& sdkKey, std::function<void()> onInitialised) override;
    void Load(const std::string& unitId) override;
    bool IsReady(const std::string& unitId) const override;
    void Show(const std::string& unitId) override;

    // "ready", "none", "fail", "reward", "close"; returns an error text, empty when the command applies.
    // "reward" pays out the advert on screen or, late, the one closed last (until the next is shown).
    std::string Command(const std::string& word);

    void SetMode(Mode mode);
    bool IsInitialised() const { return initialised_; }
    bool IsShowing() const { return showing_; }
    int LoadRequests() const { return loadRequests_; }
    int ShowRequests() const { return showRequests_; }

private:
    Mode mode_ = Mode::None;
    bool initialised_ = false;
    bool loadPending_ = false;
    bool ready_ = false;
    bool showing_ = false;
    // The last advert shown has been closed and no other shown since.
    bool closed_ = false;
    std::string unitId_;
    int loadRequests_ = 0;
    int showRequests_ = 0;
};

}  // namespace platform
