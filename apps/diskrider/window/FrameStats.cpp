/*
 * Keeps the samples in arrival order and sorts a copy for each percentile asked.
 */
#include "FrameStats.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

double FrameStats::Percentile(double fraction) const {
    if (samples_.empty()) return 0;
    std::vector<double> sorted = samples_;
    std::sort(sorted.begin(), sorted.end());
    fraction = std::clamp(fraction, 0.0, 1.0);
    // For 599 frames at 0.99 the rank is ceil(593.01) = 594, index 593; fraction 0 gives rank 0,
    // raised to 1.
    auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

std::string FrameStats::Summary() const {
    return fmt::format("frame p50 {:.2f} ms p99 {:.2f} ms ({} frames)", Percentile(0.5), Percentile(0.99),
                       samples_.size());
}
