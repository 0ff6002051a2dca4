/*
 * Keeps a box's shape values usable and signals their changes. Reflected fields can be filled
 * without passing through the setters, so OnCreate checks them all; afterwards each setter guards
 * its own value. Changes to centre, size and friction raise a revision shared by all boxes, which
 * tells the physics world to look again.
 */
#include "platform/physics/BoxCollider.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/detail/Describe.h"

namespace platform {
namespace {
std::string Describe(const BoxCollider& collider, bool created) {
    return physics_detail::DescribeObjectOf(collider, created);
}
}  // namespace

// The physics world sees the switch at its next step.
void BoxCollider::SetIsTrigger(bool trigger) {
    // Setting the value it already has signals nothing.
    if (trigger != isTrigger_) StateChanged();
    isTrigger_ = trigger;
}

void BoxCollider::SetCenter(const Vec3& center) {
    // A refused centre leaves both the old value and the revision as they were.
    if (!IsFinite(center)) {
        Log::Error("box collider on {}: centre ({}, {}, {}) is not finite and was refused",
                   Describe(*this, created_), center.x, center.y, center.z);
        return;
    }
    center_ = center;
    ++shapeRevision_;
}

void BoxCollider::SetSize(const Vec3& size) {
    size_ = size;
    ++shapeRevision_;
    // Before creation the size is stored unchecked, as OnCreate will check it. Afterwards the
    // revision rises twice here, which does no harm to a reader that only looks for a change.
    if (created_) SanitizeShape();
}

void BoxCollider::SetFriction(float friction) {
    if (!std::isfinite(friction) || friction < 0) {
        Log::Error("box collider on {}: friction {} is refused; it stays {}", Describe(*this, created_),
                   friction, friction_);
        return;
    }
    friction_ = friction;
    ++shapeRevision_;
}

void BoxCollider::SanitizeShape() {
    ++shapeRevision_;
    // NaN compares false with everything, so the test for below zero alone would let it through.
    if (!std::isfinite(friction_) || friction_ < 0) {
        Log::Warn("box collider on {}: friction {} is not a number at least 0; {} is used",
                  Describe(*this, created_), friction_, kDefaultFriction);
        friction_ = kDefaultFriction;
    }
    if (!IsFinite(center_)) {
        Log::Error("box collider on {}: centre is not finite; (0, 0, 0) is used", Describe(*this, created_));
        center_ = Vec3(0);
    }
    if (!IsFinite(size_)) {
        Log::Error("box collider on {}: size ({}, {}, {}) is not finite; (1, 1, 1) is used", Describe(*this, created_),
                   size_.x, size_.y, size_.z);
        size_ = Vec3(1);
        // The size comes last, so leaving here skips no check of friction or centre.
        return;
    }
    if (size_.x > 0 && size_.y > 0 && size_.z > 0) return;
    Log::Warn("box collider on {}: size ({}, {}, {}) has a side not above zero; raised to {}", Describe(*this, created_),
              size_.x, size_.y, size_.z, kMinimumSize);
    // Only sides under the minimum change: (2, 0, -1) becomes (2, 0.001, 0.001).
    size_ = glm::max(size_, Vec3(kMinimumSize));
}

void BoxCollider::OnCreate() {
    created_ = true;
    SanitizeShape();
}

}  // namespace platform
