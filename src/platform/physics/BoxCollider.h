#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Collider.h"
#include "platform/core/Math.h"

namespace platform {

// A box in its object's space, scaled by the object's scale. Solid boxes collide for their body
// (the RigidBody on their object or the nearest ancestor), triggers only report overlaps; a box
// without a body is static.
class BoxCollider final : public Collider {
public:
    static constexpr float kMinimumSize = 1e-3f;
    // The friction of a box that names none. Two touching boxes rub with the product of their values.
    static constexpr float kDefaultFriction = 0.6f;

    template <class B>
    static void Reflect(B& type) {
        type.Field("center", &BoxCollider::center_);
        type.Field("size", &BoxCollider::size_);
        type.Field("isTrigger", &BoxCollider::isTrigger_);
        type.Field("friction", &BoxCollider::friction_);
    }

    bool IsTrigger() const override { return isTrigger_; }
    // Takes effect for the next physics step; a touching pair then ends and begins again as the other kind.
    void SetIsTrigger(bool trigger);
    const Vec3& Center() const { return center_; }
    void SetCenter(const Vec3& center);
    const Vec3& Size() const { return size_; }
    void SetSize(const Vec3& size);
    // At least 0; a body made of several boxes rubs with the lowest of their values.
    float Friction() const { return friction_; }
    void SetFriction(float friction);

    void OnCreate() override;

    // Raises a bad size to a sound one, with one log line naming the object.
    void SanitizeShape();

    // Rises whenever any box's centre, size or friction is set, so the physics world, which otherwise
    // looks only at boxes whose objects moved, knows when to look at every box.
    static std::uint64_t ShapeRevision() { return shapeRevision_; }

private:
    static inline std::uint64_t shapeRevision_ = 0;

    Vec3 center_{0};
    Vec3 size_{1};
    bool isTrigger_ = false;
    float friction_ = kDefaultFriction;
    bool created_ = false;
};

}  // namespace platform
