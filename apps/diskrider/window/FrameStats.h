#pragma once

#include <string>
#include <vector>

// Frame times of a run, for the summary a screenshot run prints (the render benchmark reads it) and
// the figures a window run with --verbose reports.
class FrameStats {
public:
    void Add(double milliseconds) { samples_.push_back(milliseconds); }
    void Clear() { samples_.clear(); }
    std::size_t Count() const { return samples_.size(); }
    // The value below which the given fraction of frames fall (nearest rank); 0 without frames.
    double Percentile(double fraction) const;
    // "frame p50 4.10 ms p99 7.90 ms (599 frames)"
    std::string Summary() const;

private:
    std::vector<double> samples_;
};
