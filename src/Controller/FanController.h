#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace Kelvra::Controller {

// A fan on the course: its wings turn every frame. The wind itself is the tagged zone in front of it.
class FanController : public platform::Component {
public:
    static constexpr platform::Vec3 TURN_PER_FRAME{0, 10, 0};

    platform::Handle<platform::GameObject> wings;

    template <class B>
    static void Reflect(B& type) {
        type.Field("wings", &FanController::wings);
    }

    void OnFrame() override;
};

}  // namespace Kelvra::Controller
