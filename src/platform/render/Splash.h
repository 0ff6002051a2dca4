#pragma once

#include <string>

namespace platform::render {

class Painter;

// The product name over a soft gradient for about a second after start-up, then a short fade.
// When it is over the application is told the splash has finished.
class Splash {
public:
    // A moment's cover while the game starts: the title is on screen about half a second after launch.
    static constexpr double kShowSeconds = 0.3;
    static constexpr double kFadeSeconds = 0.15;

    explicit Splash(std::string productName) : productName_(std::move(productName)) {}

    // Skips the splash (screenshots, headless): it counts as finished at once.
    void Skip();
    // Draws the splash for the real time since start-up; false once it is over.
    bool Draw(Painter& painter, double realtime);
    bool Finished() const { return finished_; }

private:
    std::string productName_;
    bool finished_ = false;
};

}  // namespace platform::render
