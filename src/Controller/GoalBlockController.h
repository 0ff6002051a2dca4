#pragma once

#include "platform/core/Component.h"

namespace Kelvra::Controller {

// Marks a stage's goal block. It does nothing itself: the runner reacts to the block's tag "GoalBlock".
class GoalBlockController : public platform::Component {
public:
    template <class B>
    static void Reflect(B&) {}
};

}  // namespace Kelvra::Controller
