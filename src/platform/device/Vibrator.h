#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// The device's vibration motor. Every request also goes to the event log ("vibrate").
class Vibrator {
public:
    virtual ~Vibrator() = default;
    virtual bool IsSupported() const = 0;
    // Vibrates for the given time; a device without a motor does nothing.
    void Vibrate(std::int64_t milliseconds);

protected:
    virtual void Play(std::int64_t milliseconds) = 0;
};

// Keeps every request, for tests and headless runs.
class RecordingVibrator final : public Vibrator {
public:
    // Room for a run's requests up front, so recording one during play does not allocate.
    explicit RecordingVibrator(bool supported = true) : supported_(supported) { requests_.reserve(256); }
    bool IsSupported() const override { return supported_; }
    void SetSupported(bool supported) { supported_ = supported; }
    const std::vector<std::int64_t>& Requests() const { return requests_; }
    void Clear() { requests_.clear(); }

protected:
    void Play(std::int64_t milliseconds) override { requests_.push_back(milliseconds); }

private:
    bool supported_;
    std::vector<std::int64_t> requests_;
};

}  // namespace platform
