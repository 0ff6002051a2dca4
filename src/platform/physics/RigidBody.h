#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

enum class ForceMode {
    Force,    // acts over the next physics step: dv = F * dt / m; forces added before a step add up
    Impulse,  // changes the velocity at once: dv = J / m
};

// Position and rotation locks of a rigid body, combinable as bits.
struct RigidBodyConstraints {
    static constexpr int None = 0;
    static constexpr int FreezePositionX = 1 << 1;
    static constexpr int FreezePositionY = 1 << 2;
    static constexpr int FreezePositionZ = 1 << 3;
    static constexpr int FreezeRotationX = 1 << 4;
    static constexpr int FreezeRotationY = 1 << 5;
    static constexpr int FreezeRotationZ = 1 << 6;
    static constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
    static constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
    static constexpr int FreezeAll = FreezePosition | FreezeRotation;
};

// A simulated body. Its solid colliders (on its object and on descendants without a body of their
// own) form its shape; the physics world moves its object.
class RigidBody final : public Component {
public:
    static constexpr float kMinimumMass = 1e-3f;

    template <class B>
    static void Reflect(B& type) {
        type.Field("mass", &RigidBody::mass_);
        type.Field("drag", &RigidBody::drag_);
        type.Field("angularDrag", &RigidBody::angularDrag_);
        type.Field("useGravity", &RigidBody::useGravity_);
        type.Field("isKinematic", &RigidBody::isKinematic_);
        type.Field("constraints", &RigidBody::constraints_);
        type.template Property<bool>(
            "freezeRotation", [](const RigidBody& body) { return body.FreezeRotation(); },
            [](RigidBody& body, bool freeze) { body.SetFreezeRotation(freeze); });
    }

    // World velocity in units per second, as of the last physics step or the last SetVelocity.
    Vec3 Velocity() const { return velocity_; }
    void SetVelocity(const Vec3& velocity);
    // World angular velocity in radians per second.
    Vec3 AngularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(const Vec3& velocity);

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);

    float Mass() const { return mass_; }
    void SetMass(float mass);
    float Drag() const { return drag_; }
    void SetDrag(float drag);
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    bool IsKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    bool FreezeRotation() const {
        return (constraints_ & RigidBodyConstraints::FreezeRotation) == RigidBodyConstraints::FreezeRotation;
    }
    void SetFreezeRotation(bool freeze);
    int Constraints() const { return constraints_; }
    void SetConstraints(int constraints);

    void OnCreate() override;

    // What the physics world reads and clears each step.
    struct Motion {
        Vec3 force{0};
        Vec3 impulse{0};
        bool velocitySet = false;
        bool angularVelocitySet = false;
    };
    Motion TakeMotion();
    std::uint32_t SettingsRevision() const { return settingsRevision_; }
    // Raises bad settings to sound values, with one log line naming the object.
    void SanitizeSettings();
    // Written by the physics world after a step.
    void StoreSimulatedVelocity(const Vec3& linear, const Vec3& angular);

private:
    bool RefuseIfNotFinite(const Vec3& value, const char* what) const;
    void SettingsChanged() { ++settingsRevision_; }

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int constraints_ = RigidBodyConstraints::None;

    Vec3 velocity_{0};
    Vec3 angularVelocity_{0};
    Motion motion_;
    std::uint32_t settingsRevision_ = 0;
    bool created_ = false;
};

}  // namespace platform
