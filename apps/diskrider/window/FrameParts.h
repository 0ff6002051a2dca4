#pragma once

#include <array>
#include <string>
#include <vector>

// Where each frame's time went, for --verbose: the window's own work (events, script, bot), the game's
// frame without its drawing, the drawing calls, and the buffer swap (which waits for a software
// renderer's rasterising threads to finish the picture).
class FrameParts {
public:
    enum Part { Window, Game, Drawing, Swap, kParts };

    void Add(const std::array<double, kParts>& milliseconds) { frames_.push_back(milliseconds); }
    std::size_t Count() const { return frames_.size(); }
    // "window 0.10/0.30, game 1.20/3.00, drawing 2.00/4.00, swap 6.00/9.00 ms (median/p99); the slowest
    // 1 % of frames: window 0.20, game 2.00, drawing 3.00, swap 12.00 ms on average"
    std::string Summary() const;

private:
    std::vector<std::array<double, kParts>> frames_;
};
