/*
 * Gives a light its unit direction from the transform's forward axis, or straight down when that
 * axis is too short to normalise.
 */
#include "platform/scene/Light.h"

#include "platform/core/GameObject.h"

namespace platform {

Vec3 Light::Direction() const {
    Vec3 forward = transform().Forward();
    float length = glm::length(forward);
    return length > 1e-6f ? forward / length : Vec3(0, -1, 0);
}

}  // namespace platform
