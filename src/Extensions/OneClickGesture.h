#pragma once

#include <cstddef>
#include <deque>
#include <optional>

namespace Kelvra::Extensions {

// The bookkeeping of one one-click registration: pointer-downs, pointer-ups, press durations and
// clicks are paired in arrival order, so the k-th click after arming is judged by the k-th press.
// Each event returns the duration a click is judged by when that event completes a pair.
class OneClickGesture {
public:
    // A press lasting more than 0 and less than this many seconds makes an accepted click.
    static constexpr double MAX_PRESS_SECONDS = 1.0;

    std::optional<double> PointerDown(double time);
    std::optional<double> PointerUp(double time);
    std::optional<double> Click();

    static bool Accepts(double duration) { return duration > 0 && duration < MAX_PRESS_SECONDS; }

    // Discards everything pending.
    void Rearm();

    std::size_t PendingPresses() const { return pressTimes_.size(); }
    std::size_t PendingDurations() const { return durations_.size(); }
    int PendingClicks() const { return clicks_; }

private:
    std::optional<double> Formed(double duration);

    std::deque<double> pressTimes_;
    std::deque<double> releaseTimes_;
    std::deque<double> durations_;
    int clicks_ = 0;
};

}  // namespace Kelvra::Extensions
