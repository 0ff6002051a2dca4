#pragma once

#include "Extensions/TimedPointerDownTrigger.h"

namespace Kelvra::Extensions {

// Fires once per press held for a hundredth of a second, on the first frame after that.
class ObservableShortPointerDownTrigger : public TimedPointerDownTrigger {
public:
    static constexpr float DURATION_SECOND = 0.01f;

    ObservableShortPointerDownTrigger() : TimedPointerDownTrigger(DURATION_SECOND) {}

    platform::Subject<platform::Unit>& OnShortPointerDownAsObservable() { return Stream(); }
};

}  // namespace Kelvra::Extensions
