/*
 * Records the process age at the first splash picture and the first one after it; a negative time
 * means not yet.
 */
#include "StartupTimes.h"

#include <cmath>

#include "ProcessStats.h"

void StartupTimes::Shown(bool splashFinished) {
    if (splash_ >= 0 && title_ >= 0) return;
    const double age = ProcessAgeSeconds();
    // A skipped splash never gets a time, so its summary stays "not yet".
    if (splash_ < 0 && !splashFinished) splash_ = age;
    if (title_ < 0 && splashFinished) title_ = age;
}

std::string StartupTimes::Summary() const {
    auto ms = [](double seconds) {
        return seconds < 0 ? std::string("not yet") : "at " + std::to_string(std::lround(seconds * 1000.0)) + " ms";
    };
    return "splash on screen " + ms(splash_) + ", title " + ms(title_);
}
