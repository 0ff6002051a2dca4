#pragma once

#include "Extensions/TimedPointerDownTrigger.h"

namespace Kelvra::Extensions {

// Fires once per press held for a second.
class ObservableLongPointerDownTrigger : public TimedPointerDownTrigger {
public:
    static constexpr double DURATION_SECOND = 1.0;

    ObservableLongPointerDownTrigger() : TimedPointerDownTrigger(DURATION_SECOND) {}

    platform::Subject<platform::Unit>& OnLongPointerDownAsObservable() { return Stream(); }
};

}  // namespace Kelvra::Extensions
