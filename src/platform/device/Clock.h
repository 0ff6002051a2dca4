#pragma once

#include <chrono>
#include <limits>

namespace platform {

// Wall-clock time of the device, in UTC and in the device's local time zone.
class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    virtual ~Clock() = default;

    virtual TimePoint UtcNow() const = 0;
    // The local date and time now, as a calendar reading (no zone attached).
    std::chrono::local_seconds LocalNow() const { return ToLocal(UtcNow()); }
    // The local reading of a moment, with the device's zone rules for that moment.
    static std::chrono::local_seconds ToLocal(TimePoint moment);
};

// The operating system's clock.
class SystemClock final : public Clock {
public:
    TimePoint UtcNow() const override { return std::chrono::system_clock::now(); }
};

// A clock that stands still until it is moved: headless runs and tests.
class ManualClock final : public Clock {
public:
    explicit ManualClock(TimePoint start = std::chrono::system_clock::now()) : now_(start) {}
    TimePoint UtcNow() const override { return now_; }
    void Set(TimePoint moment) { now_ = moment; }
    // False, leaving the clock where it is, when the move would take it past the moments a time point
    // can hold (about the years 1678 to 2261): many long moves forward must not wrap it round.
    bool Advance(std::chrono::system_clock::duration by) {
        using Limits = std::numeric_limits<std::chrono::system_clock::rep>;
        const auto ticks = now_.time_since_epoch().count();
        const auto step = by.count();
        if (step > 0 ? ticks > Limits::max() - step : ticks < Limits::min() - step) return false;
        now_ += by;
        return true;
    }

private:
    TimePoint now_;
};

}  // namespace platform
