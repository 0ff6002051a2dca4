/*
 * Sends each event two ways: Send emits it to the event log, then hands the untouched name and
 * fields to the virtual Record. The JSON-lines Record opens its file at the first event, keeps the
 * descriptor for later ones and appends one line per event. The destructor closes whatever was
 * opened.
 */
#include "platform/device/Analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>

#include "platform/core/Diagnostics.h"
#include "platform/core/Log.h"
#include "platform/device/DataFolder.h"

namespace platform {

void Analytics::Send(const std::string& name, const Json& fields) {
    EventLog::Emit("analytics", [&] {
        // Fields that are not an object are dropped here, and a field called "name" gives way to
        // the event's name.
        Json line = fields.is_object() ? fields : Json::object();
        line["name"] = name;
        return line;
    });
    Record(name, fields);
}

JsonLinesAnalytics::JsonLinesAnalytics(std::filesystem::path file) : file_(std::move(file)) {}

JsonLinesAnalytics::~JsonLinesAnalytics() {
    if (fd_ >= 0) ::close(fd_);
}

void JsonLinesAnalytics::Record(const std::string& name, const Json& fields) {
    if (fd_ < 0) {
        // Private to the player, and never through a link planted in its place.
        fd_ = data_folder::OpenPrivateFile(file_, O_WRONLY | O_APPEND);
        if (fd_ < 0) {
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
    // Nested under their own key, so a field called "time" or "name" cannot replace the line's
    // own.
    if (fields.is_object() && !fields.empty()) line["fields"] = fields;
    const std::string text = line.dump() + '\n';
    // A write may take only part of the text, so the next one starts after the bytes already
    // written.
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t wrote = ::write(fd_, text.data() + done, text.size() - done);
        if (wrote <= 0) break;
        done += static_cast<std::size_t>(wrote);
    }
}

}  // namespace platform
