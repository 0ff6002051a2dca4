#pragma once

#include <string>

namespace platform {

// Application-wide state that is not part of the scene.
class Application {
public:
    // The splash screen shown at start-up; headless runs report it finished at once.
    static bool IsSplashFinished();
    static void SetSplashFinished(bool finished);

    static bool IsHeadless();
    static void SetHeadless(bool headless);

    // Asks the front end to close after this frame.
    static void Quit();
    static bool QuitRequested();
    static void ClearQuit();
};

}  // namespace platform
