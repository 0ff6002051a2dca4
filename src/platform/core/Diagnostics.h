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
};

// Sections of the state dump written at the end of a headless run.
class StateDump {
public:
    static void Register(std::string section, std::function<Json()> producer);
    static Json Collect();
    static void Clear();
};

// Script commands beyond the built-in ones: "ads ready", "clock +60", ...
class ScriptCommands {
public:
    // The handler gets the words after the command name; it returns an error text, empty when fine.
    using Handler = std::function<std::string(const std::vector<std::string>& args)>;
    static void Register(std::string name, Handler handler);
    static const Handler* Find(std::string_view name);
    static void Clear();
};

}  // namespace platform
