#pragma once

// How the physics components name their object in log lines. Internal to the physics module.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace platform::physics_detail {

// "'path/of/object'", or a plain phrase before the component has come into being: until then it may
// not sit on an object yet.
inline std::string DescribeObjectOf(const Component& component, bool created) {
    return created ? "'" + component.gameObject().Path() + "'" : "an object not yet in the scene";
}

}  // namespace platform::physics_detail
