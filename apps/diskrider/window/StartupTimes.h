#pragma once

#include <string>

// When the window first showed the splash and first showed the title screen (the splash gone), in
// process age (dynamic loading included), for the start-up figures --verbose writes at exit.
class StartupTimes {
public:
    // After each swap: whether the splash was over in the picture just shown.
    void Shown(bool splashFinished);
    // "splash on screen at 95 ms, title at 540 ms" (or "not yet" for either).
    std::string Summary() const;
    double SplashSeconds() const { return splash_; }
    double TitleSeconds() const { return title_; }

private:
    double splash_ = -1;
    double title_ = -1;
};
