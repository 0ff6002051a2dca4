#pragma once

#include "platform/core/Component.h"

namespace Kelvra::Manager {

// Shows the run's nominal time on the label of its own object, once; a run has no time limit.
class TimeManager : public platform::Component {
public:
    float MAX_TIME = 30.0f;

    template <class B>
    static void Reflect(B& type) {
        type.Field("MAX_TIME", &TimeManager::MAX_TIME);
    }

    void OnStart() override;
};

}  // namespace Kelvra::Manager
