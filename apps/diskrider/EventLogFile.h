#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

// The event log written to a file, one JSON object a line, for as long as this object lives.
class EventLogFile {
public:
    EventLogFile() = default;
    ~EventLogFile();
    EventLogFile(const EventLogFile&) = delete;
    EventLogFile& operator=(const EventLogFile&) = delete;

    // Starts the file afresh and sends the log there; an error text, empty when fine.
    std::string Open(const std::filesystem::path& file);
    // Where each line's "frame" comes from.
    void SetFrameSource(std::function<std::uint64_t()> frame);

private:
    std::ofstream out_;
};
