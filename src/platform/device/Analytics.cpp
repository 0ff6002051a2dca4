/*
 * Sends each event first to the event log and then to the sink's own Record, which here appends it
 * to a file opened on the first event.
 */
#include "platform/device/Analytics.h"

#include <chrono>

#include "platform/core/Diagnostics.h"
#include "platform/core/Log.h"

namespace platform {

void Analytics::Send(const std::string& name, const Json& fields) {
    EventLog::Emit("analytics", [&] {
        Json line = fields.is_object() ? fields : Json::object();
        // Set after the copy, so the event name wins over a field called "name".
        line["name"] = name;
        return line;
    });
    Record(name, fields);
}

JsonLinesAnalytics::JsonLinesAnalytics(std::filesystem::path file) : file_(std::move(file)) {}

void JsonLinesAnalytics::Record(const std::string& name, const Json& fields) {
    // After a failed open this holds again, so each later event retries the file.
    if (!out_.is_open()) {
        out_.open(file_, std::ios::app);
        if (!out_) {
            // Said once: a folder that cannot be written would otherwise repeat it for every event.
            if (!warned_) Log::Warn("analytics: cannot open {}; events are dropped", file_.string());
            warned_ = true;
            return;
        }
    }
    Json line = Json::object();
    line["time"] = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
    line["name"] = name;
    // Nested, so fields cannot clash with "time" or "name".
    if (fields.is_object() && !fields.empty()) line["fields"] = fields;
    out_ << line.dump() << '\n';
    // Flushed per event, so lines already written outlive a crash.
    out_.flush();
}

}  // namespace platform
