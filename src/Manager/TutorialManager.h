#pragma once

#include "platform/core/Component.h"

namespace Kelvra::Manager {

// The first-play flags, read from the preference store on every call.
class TutorialManager : public platform::Component {
public:
    // "IS_FIRST_PLAY", default true: the first run's reward has not been collected yet.
    static bool IsFirstPlay();
    // "IS_SECOND_PLAY", default false: the second run is under way.
    static bool IsSecondPlay();
    // "IS_FIRST_LEVELUP_POWER", default true: no paid power upgrade since the first play.
    static bool IsFirstLevelupPower();
};

}  // namespace Kelvra::Manager
