/*
 * Sends each event to an optional listener and, as one JSON line, to an optional sink; separately,
 * it gathers a state snapshot from named producers, which run only when Collect is called.
 */
#include "platform/core/Diagnostics.h"

namespace platform {
namespace {
std::function<void(const std::string&)> sink;
std::function<std::uint64_t()> frameSource;
std::function<void(std::string_view, const Json&)> listener;
// Built on first use, so registering during static initialisation finds a constructed list.
std::vector<std::pair<std::string, std::function<Json()>>>& Sections() {
    static std::vector<std::pair<std::string, std::function<Json()>>> sections;
    return sections;
}
}  // namespace

bool EventLog::Enabled() { return sink || listener; }

void EventLog::Write(std::string_view event, const Json& fields) {
    // The listener gets the bare fields, without the frame number, even when no sink is set.
    if (listener) listener(event, fields);
    if (!sink) return;
    Json line = Json::object();
    line["frame"] = frameSource ? frameSource() : 0;
    line["event"] = std::string(event);
    // Copied last, so a field named "frame" or "event" replaces the value set above.
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    sink(line.dump());
}

void EventLog::SetSink(std::function<void(const std::string&)> value) { sink = std::move(value); }
void EventLog::SetFrameSource(std::function<std::uint64_t()> value) { frameSource = std::move(value); }
void EventLog::SetListener(std::function<void(std::string_view, const Json&)> value) {
    listener = std::move(value);
}
std::function<void(const std::string&)> EventLog::Sink() { return sink; }
std::function<std::uint64_t()> EventLog::FrameSource() { return frameSource; }

// A section name is unique: registering it again swaps the producer and keeps its place in the
// order.
void StateDump::Register(std::string section, std::function<Json()> producer) {
    for (auto& entry : Sections()) {
        if (entry.first == section) {
            entry.second = std::move(producer);
            return;
        }
    }
    Sections().emplace_back(std::move(section), std::move(producer));
}

Json StateDump::Collect() {
    Json state = Json::object();
    for (auto& [section, producer] : Sections()) state[section] = producer();
    return state;
}

void StateDump::Clear() { Sections().clear(); }

}  // namespace platform
