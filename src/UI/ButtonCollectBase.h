#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "UI/ButtonBase.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

namespace Kelvra::UI {

// What the buttons that pay out a reward share: the amount is taken once, when the button is created,
// and shown in place of "{earned-coin}" in its label; later changes of the counters do not change what
// the open dialog pays.
class ButtonCollectBase : public ButtonBase {
public:
    // The label that shows the amount, and the localization key of its text (empty: its own text).
    platform::Handle<platform::Text> gotRewards;
    std::string gotRewardsKey;
    // The amount this button pays.
    std::int64_t coin = 0;

    void OnCreate() override;

protected:
    template <class T, class B>
    static void ReflectCollect(B& type) {
        type.Field("gotRewards", static_cast<platform::Handle<platform::Text> T::*>(&ButtonCollectBase::gotRewards));
        type.Field("gotRewardsKey", static_cast<std::string T::*>(&ButtonCollectBase::gotRewardsKey));
    }

    // The amount, read from the counters when the button is created.
    virtual std::int64_t TakeAmount() const = 0;
    // The click action.
    virtual void OnClick() = 0;
    // Its class name, for the event log.
    virtual std::string_view ButtonName() const = 0;

    // amount x multiplier, saturating.
    static std::int64_t Multiplied(std::int64_t amount, std::int64_t multiplier);
    // The "video_grant" line of a video collect, which always pays.
    void LogGrant(std::string_view via) const;
    // Money + coin, saturating; logs "collected".
    void PayOut();
    // The first collect of an installation ends the first play and starts the second.
    static void EndFirstPlay();
    static void SetTapGuard();
    // Notes this button as the tapped video button and shows its rewarded advert. False when the reward
    // is to be granted at once: nobody watches an advert for nothing, and without a ready advert the
    // player is not kept waiting.
    bool ShowRewardedAdvert() const;
    // Closes the result dialog and loads the main scene, which starts the next run.
    static void CloseResultAndStartNextRun();
};

}  // namespace Kelvra::UI
