#pragma once

#include <array>
#include <span>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

// Base of the physics colliders, so the contact hooks can name the other collider.
class Collider : public Component {
public:
    virtual bool IsTrigger() const = 0;
};

// What a collision hook receives about the other side of the contact.
struct Collision {
    Handle<Collider> collider;
    Handle<GameObject> gameObject;
    std::array<Vec3, 4> points{};
    int pointCount = 0;

    std::span<const Vec3> ContactPoints() const { return {points.data(), static_cast<std::size_t>(pointCount)}; }
};

}  // namespace platform
