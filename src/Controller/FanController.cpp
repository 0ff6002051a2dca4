#include "Controller/FanController.h"

namespace Kelvra::Controller {

void FanController::OnFrame() {
    if (platform::GameObject* turning = wings.Get()) turning->transform().Rotate(TURN_PER_FRAME);
}

}  // namespace Kelvra::Controller
