#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Json.h"

namespace platform {

// The analytics service: named events with a few fields. Every event also goes to the event log.
class Analytics {
public:
    virtual ~Analytics() = default;
    void Send(const std::string& name, const Json& fields = Json::object());

protected:
    virtual void Record(const std::string& name, const Json& fields) = 0;
};

// Appends one JSON object a line to a file ("analytics.jsonl" in the data folder).
class JsonLinesAnalytics final : public Analytics {
public:
    explicit JsonLinesAnalytics(std::filesystem::path file);
    ~JsonLinesAnalytics() override;
    JsonLinesAnalytics(const JsonLinesAnalytics&) = delete;
    JsonLinesAnalytics& operator=(const JsonLinesAnalytics&) = delete;

protected:
    void Record(const std::string& name, const Json& fields) override;

private:
    std::filesystem::path file_;
    int fd_ = -1;
    bool warned_ = false;
};

// Keeps the events in memory for tests and headless runs.
class RecordingAnalytics final : public Analytics {
public:
    struct Event {
        std::string name;
        Json fields;
    };
    const std::vector<Event>& Events() const { return events_; }
    void Clear() { events_.clear(); }

protected:
    void Record(const std::string& name, const Json& fields) override { events_.push_back({name, fields}); }

private:
    std::vector<Event> events_;
};

}  // namespace platform
