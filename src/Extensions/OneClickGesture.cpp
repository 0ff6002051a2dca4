#include "Extensions/OneClickGesture.h"

namespace Kelvra::Extensions {

std::optional<double> OneClickGesture::PointerDown(double time) {
    // The event system sends a pointer-up for every pointer-down while the button stays active, so a
    // press still pending here lost its release when the button went inactive under the finger.
    // Pairing on from it would judge every later click by a press more than a second old.
    if (!pressTimes_.empty()) Rearm();
    if (!releaseTimes_.empty()) {
        const double release = releaseTimes_.front();
        releaseTimes_.pop_front();
        return Formed(release - time);
    }
    pressTimes_.push_back(time);
    return std::nullopt;
}

std::optional<double> OneClickGesture::PointerUp(double time) {
    if (!pressTimes_.empty()) {
        const double press = pressTimes_.front();
        pressTimes_.pop_front();
        return Formed(time - press);
    }
    releaseTimes_.push_back(time);
    return std::nullopt;
}

std::optional<double> OneClickGesture::Click() {
    if (!durations_.empty()) {
        const double duration = durations_.front();
        durations_.pop_front();
        return duration;
    }
    ++clicks_;
    return std::nullopt;
}

std::optional<double> OneClickGesture::Formed(double duration) {
    if (clicks_ > 0) {
        --clicks_;
        return duration;
    }
    durations_.push_back(duration);
    return std::nullopt;
}

void OneClickGesture::Rearm() {
    pressTimes_.clear();
    releaseTimes_.clear();
    durations_.clear();
    clicks_ = 0;
}

}  // namespace Kelvra::Extensions
