#pragma once

#include <cstdint>

#include "platform/scene/Camera.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace Kelvra::Controller {

// Sits on the main camera, which the run's ending sequences move and turn. It carries the settings every
// load of the main scene needs (the localization table, the log switch, the frame rate) and records once
// where the camera stands relative to a reference object.
class CameraController : public platform::Component {
public:
    static constexpr std::int32_t TARGET_FRAME_RATE = 60;
    static constexpr std::int32_t DEFAULT_CHECKPOINT = 1;

    platform::Handle<platform::GameObject> ball;
    platform::Vec3 offset{0};
    platform::Vec3 defaultBallPosition{0};
    const float SCROLL_POSITION_Z = 4.0f;

    // The starting checkpoint, read from the stored progress at every start-up.
    static inline std::int32_t nextCheckpoint = DEFAULT_CHECKPOINT;

    template <class B>
    static void Reflect(B& type) {
        type.Field("ball", &CameraController::ball);
    }

    float MaxPosition() const { return maxPosition; }
    float MinPosition() const { return minPosition; }
    float ScrollPositionZ() const { return SCROLL_POSITION_Z; }
    static double ProgressPer() { return progressPer; }
    // The camera on this object, once started.
    platform::Camera* MainCamera() const { return _mainCamera.Get(); }

    void OnCreate() override;
    void OnStart() override;

private:
    platform::Handle<platform::Camera> _mainCamera;
    float maxPosition = 4.0f;
    float minPosition = -4.0f;
    static inline double progressPer = 0;
};

}  // namespace Kelvra::Controller
