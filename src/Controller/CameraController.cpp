/*
 * Sets up the scene-wide services when the camera is created, then measures the camera against the
 * reference object once the scene starts. Creation loads the texts and sets the log switch; start
 * stores the offset and the z window, asks for the frame rate and reads the saved checkpoint.
 */
#include "Controller/CameraController.h"

#include "EncryptedPrefs.h"
#include "Localize.h"
#include "Util/Constants.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace Kelvra::Controller {

void CameraController::OnCreate() {
    // The texts are read once, and again only for another language or asset folder.
    Localize::Instance().EnsureDictionary();
    platform::Log::SetEnabled(false);
}

void CameraController::OnStart() {
    _mainCamera = platform::Handle<platform::Camera>(GetComponent<platform::Camera>());
    if (platform::GameObject* reference = ball.Get()) {
        const platform::Vec3 ballPosition = reference->transform().Position();
        defaultBallPosition = ballPosition;
        offset = transform().Position() - ballPosition;
        // The window reaches 4 to each side of the reference: an object at z 10 gives 6 to 14.
        // Without one the header's defaults of -4 to 4 stay.
        maxPosition = ballPosition.z + SCROLL_POSITION_Z;
        minPosition = ballPosition.z - SCROLL_POSITION_Z;
    } else {
        platform::Log::Error(
            "camera controller on '{}' has no reference object; its window stays at {} to {}",
            gameObject().Path(), minPosition, maxPosition);
    }
    platform::Time::SetTargetFrameRate(TARGET_FRAME_RATE);
    // The value is static and outlives this component, so each start overwrites what an earlier
    // scene load left.
    nextCheckpoint = EncryptedPrefs::LoadInt(Util::Constants::KEY::GOAL_CHECKPOINT, DEFAULT_CHECKPOINT);
    platform::EventLog::Emit("camera_started", [] {
        return platform::Json{{"nextCheckpoint", nextCheckpoint},
                              {"targetFrameRate", platform::Time::TargetFrameRate()}};
    });
}

}  // namespace Kelvra::Controller
