#include "Controller/FanController.h"

namespace Kelvra::Controller {

void FanController::OnFrame() {
    static const platform::Quat turn = platform::EulerToQuat(TURN_PER_FRAME);  // the same turn every frame
    if (platform::GameObject* turning = wings.Get()) turning->transform().Rotate(turn);
}

}  // namespace Kelvra::Controller
