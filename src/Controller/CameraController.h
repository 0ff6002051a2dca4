#pragma once

#include "platform/core/Component.h"

namespace Kelvra::Controller {

// Marks the camera rig that the run's ending sequences move and turn.
class CameraController : public platform::Component {};

}  // namespace Kelvra::Controller
