/*
 * Converts between Euler angles in degrees and quaternions, and wraps angles into one turn.
 */
#include "platform/core/Math.h"

#include <cmath>

namespace platform {

Quat EulerToQuat(const Vec3& degrees) {
    const Vec3 r = glm::radians(degrees);
    const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return qy * qx * qz;
}

float NormalizeAngle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0) a += 360.0f;
    // Adding 360 to a tiny negative such as -1e-6 rounds to 360 itself, which is outside the
    // range, so values this close become 0.
    if (a >= 360.0f - 1e-4f) a = 0.0f;
    return a;
}

Vec3 QuatToEuler(const Quat& rotation) {
    // m = Ry * Rx * Rz; glm matrices are column-major: m[column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    const float m12 = m[2][1];
    // The element is -sin x; rounding may push it just past 1, where asin gives NaN.
    const float sx = glm::clamp(-m12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y = 0;
    float z = 0;
    // Both atan2 pairs carry a factor cos x, which fades to nothing near 90 degrees; the limit is
    // reached about 0.8 degrees away.
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the whole turn into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {NormalizeAngle(glm::degrees(x)), NormalizeAngle(glm::degrees(y)), NormalizeAngle(glm::degrees(z))};
}

}  // namespace platform
