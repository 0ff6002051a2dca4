#pragma once

// What a box's world pose is made of. Internal to the physics module.

#include <array>
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/physics/BoxCollider.h"

namespace platform {
class Transform;
}

namespace platform::physics_detail {

// The collider's centre and size and the change notices of its object and the objects above it. The
// world pose is a function of these alone, so unchanged inputs let a box that did not move skip the
// matrix work.
class PoseSource {
public:
    static constexpr int kMaxDepth = 8;

    // Stores the collider's current inputs; true when they differ from the stored ones, when none were
    // stored, and always for boxes nested deeper than kMaxDepth.
    bool Update(const BoxCollider& collider);
    // The next Update reports a change, for a box whose pose was set by other means.
    void Forget() { depth_ = kUnknown; }

private:
    static constexpr int kUnknown = -1;
    struct Level {
        const Transform* transform = nullptr;
        std::uint32_t revision = 0;
    };

    Vec3 center_{0};
    Vec3 size_{0};
    std::array<Level, kMaxDepth> levels_{};
    int depth_ = kUnknown;
};

}  // namespace platform::physics_detail
