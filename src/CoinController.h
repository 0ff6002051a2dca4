#pragma once

#include "platform/core/Collider.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

// A coin on the course: spins until the runner's collecting box touches it, then adds one to the run's
// earnings, hides its model and plays its effect. It reacts at any time, also before the run.
class CoinController : public platform::Component {
public:
    static constexpr platform::Vec3 TURN_PER_FRAME{0, -1.5f, 0};

    bool isCorrected = false;
    platform::Handle<platform::GameObject> CoinObject;

    template <class B>
    static void Reflect(B& type) {
        type.Field("CoinObject", &CoinController::CoinObject);
    }

    void OnStart() override;
    void OnFrame() override;
    void OnTriggerBegin(platform::Collider& other) override;
    void Collect();
};
