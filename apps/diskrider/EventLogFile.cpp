/*
 * Routes the process-wide event log into a file stream owned by this object. The sink holds a
 * pointer to the object, so the destructor removes it before the stream goes away.
 */
#include "EventLogFile.h"

#include "platform/core/Diagnostics.h"

EventLogFile::~EventLogFile() {
    out_.flush();
    platform::EventLog::SetSink(nullptr);
    platform::EventLog::SetFrameSource(nullptr);
}

std::string EventLogFile::Open(const std::filesystem::path& file) {
    out_.open(file, std::ios::trunc);
    if (!out_) return "cannot write the event log " + file.string();
    platform::EventLog::SetSink([this](const std::string& line) { out_ << line << '\n'; });
    return {};
}

void EventLogFile::SetFrameSource(std::function<std::uint64_t()> frame) {
    platform::EventLog::SetFrameSource(std::move(frame));
}
