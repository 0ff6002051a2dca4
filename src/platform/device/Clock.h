#pragma once

#include <chrono>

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
    void Advance(std::chrono::system_clock::duration by) { now_ += by; }

private:
    TimePoint now_;
};

}  // namespace platform
