#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Json.h"

namespace platform {

// The headless driver's event log: one JSON object a line. Costs nothing when no log is open and
// nobody listens.
class EventLog {
public:
    static bool Enabled();
    // fields() is called only when the log is open.
    template <class F>
    static void Emit(std::string_view event, F&& fields) {
        if (Enabled()) Write(event, fields());
    }
    static void Emit(std::string_view event) {
        if (Enabled()) Write(event, Json::object());
    }
    static void Write(std::string_view event, const Json& fields);

    // Where lines go: the driver opens a file; tests collect them in memory.
    static void SetSink(std::function<void(const std::string& line)> sink);
    static void SetFrameSource(std::function<std::uint64_t()> frame);
    // Hears every notice with its fields, whether a log is open or not (the window's sound cues).
    static void SetListener(std::function<void(std::string_view event, const Json& fields)> listener);
    // The ones set now, so a test can put them back.
    static std::function<void(const std::string& line)> Sink();
    static std::function<std::uint64_t()> FrameSource();
};

// Sections of the state dump written at the end of a headless run.
class StateDump {
public:
    static void Register(std::string section, std::function<Json()> producer);
    static Json Collect();
    static void Clear();
};

}  // namespace platform
