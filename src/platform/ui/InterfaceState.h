#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Json.h"

namespace platform {

// What the player sees of an interface tree, for the state dump: every object below `root`, by its path
// from there ("Canvas/Title"), mapped to {"active" (in the hierarchy), "text" (of its Text, else null),
// "alpha" (its label's or image's own opacity times its canvas groups'), "sprite" (of its Image, else null)}. Of siblings that share a
// name the first is described, as a path finds it.
Json DescribeInterface(const GameObject& root);

}  // namespace platform
