/*
 * Keeps every frame's part times and works out their percentiles and the make-up of the slowest
 * frames only when Summary is called.
 */
#include "FrameParts.h"

#include <fmt/format.h>

#include <algorithm>
#include <numeric>

#include "FrameStats.h"

namespace {
// Indexed by Part, so the order must match the enum.
constexpr const char* kNames[FrameParts::kParts] = {"window", "game", "drawing", "swap"};
}

std::string FrameParts::Summary() const {
    if (frames_.empty()) return "no frames";
    std::string text;
    for (int part = 0; part < kParts; ++part) {
        FrameStats one;
        for (const auto& frame : frames_) one.Add(frame[part]);
        text += fmt::format("{}{} {:.2f}/{:.2f}", part ? ", " : "", kNames[part], one.Percentile(0.5),
                            one.Percentile(0.99));
    }
    text += " ms (median/p99)";
    // The slowest frames by their whole time: which part makes them slow.
    std::vector<std::size_t> order(frames_.size());
    std::iota(order.begin(), order.end(), 0);
    // The 0.0 makes the sum a double; a plain 0 would truncate to whole milliseconds at each
    // addition.
    auto total = [&](std::size_t i) { return std::accumulate(frames_[i].begin(), frames_[i].end(), 0.0); };
    // Sorting indices leaves frames_ itself in recorded order.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return total(a) > total(b); });
    // 599 frames give 5; fewer than 100 still give 1, which also keeps the division below from
    // being by zero.
    const std::size_t slowest = std::max<std::size_t>(1, frames_.size() / 100);
    text += "; the slowest 1 % of frames:";
    for (int part = 0; part < kParts; ++part) {
        double sum = 0;
        for (std::size_t i = 0; i < slowest; ++i) sum += frames_[order[i]][part];
        text += fmt::format("{} {} {:.2f}", part ? "," : "", kNames[part], sum / static_cast<double>(slowest));
    }
    return text + " ms on average";
}
