#pragma once

// What a box's world pose is made of. Internal to the physics module.

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/physics/BoxCollider.h"

namespace platform {
class Transform;
}

namespace platform::physics_detail {

// The collider's centre and size and the world revision of its object. The world pose is a function of
// these alone, so unchanged inputs let a box that did not move skip the matrix work.
class PoseSource {
public:
    // Stores the collider's current inputs; true when they differ from the stored ones or when none were
    // stored.
    bool Update(const BoxCollider& collider);
    // The next Update reports a change, for a box whose pose was set by other means.
    void Forget() { known_ = false; }

private:
    Vec3 center_{0};
    Vec3 size_{0};
    const Transform* transform_ = nullptr;
    std::uint32_t worldRevision_ = 0;
    bool known_ = false;
};

}  // namespace platform::physics_detail
