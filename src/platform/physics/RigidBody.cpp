/*
 * Holds a body's settings and queues the motion that gameplay asks for until the physics step
 * collects it. Setters bump a revision, which the scene compares with the one it last applied to
 * decide whether to update Bullet. Velocities, forces and impulses gather in motion_, which
 * TakeMotion hands over and clears; simulated velocities come back through StoreSimulatedVelocity.
 */
#include "platform/physics/RigidBody.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/detail/Describe.h"

namespace platform {
namespace {
std::string Describe(const RigidBody& body, bool created) { return physics_detail::DescribeObjectOf(body, created); }
}  // namespace

bool RigidBody::RefuseIfNotFinite(const Vec3& value, const char* what) const {
    if (IsFinite(value)) return false;
    Log::Error("rigid body on {}: {} ({}, {}, {}) is not finite and was refused", Describe(*this, created_), what, value.x,
               value.y, value.z);
    return true;
}

void RigidBody::SetVelocity(const Vec3& velocity) {
    if (RefuseIfNotFinite(velocity, "velocity")) return;
    velocity_ = velocity;
    // ApplyMotion sets flagged velocities before it adds forces and impulses, so an impulse queued
    // earlier in the same step still counts.
    motion_.velocitySet = true;
}

void RigidBody::SetAngularVelocity(const Vec3& velocity) {
    if (RefuseIfNotFinite(velocity, "angular velocity")) return;
    angularVelocity_ = velocity;
    motion_.angularVelocitySet = true;
}

void RigidBody::AddForce(const Vec3& force, ForceMode mode) {
    if (RefuseIfNotFinite(force, "force")) return;
    if (mode == ForceMode::Impulse) {
        motion_.impulse += force;
    } else {
        motion_.force += force;
    }
}

void RigidBody::SetMass(float mass) {
    mass_ = mass;
    SettingsChanged();
    // Before OnCreate the value is kept as given; afterwards a mass of -2 becomes 0.001 at once.
    if (created_) SanitizeSettings();
}

void RigidBody::SetDrag(float drag) {
    drag_ = drag;
    SettingsChanged();
    if (created_) SanitizeSettings();
}

void RigidBody::SetAngularDrag(float drag) {
    angularDrag_ = drag;
    SettingsChanged();
    if (created_) SanitizeSettings();
}

void RigidBody::SetUseGravity(bool use) {
    useGravity_ = use;
    SettingsChanged();
}

void RigidBody::SetIsKinematic(bool kinematic) {
    isKinematic_ = kinematic;
    SettingsChanged();
}

void RigidBody::SetFreezeRotation(bool freeze) {
    if (freeze) {
        constraints_ |= RigidBodyConstraints::FreezeRotation;
    } else {
        constraints_ &= ~RigidBodyConstraints::FreezeRotation;
    }
    SettingsChanged();
}

void RigidBody::SetConstraints(int constraints) {
    // Drops bits that name no lock: 3 & 126 leaves 2, FreezePositionX.
    constraints_ = constraints & RigidBodyConstraints::FreezeAll;
    SettingsChanged();
}

void RigidBody::SanitizeSettings() {
    // Tested first because NaN <= 0 is false and would slip past the next branch.
    if (!std::isfinite(mass_)) {
        Log::Error("rigid body on {}: mass {} is not finite; 1 is used", Describe(*this, created_), mass_);
        mass_ = 1.0f;
    } else if (mass_ <= 0.0f) {
        Log::Warn("rigid body on {}: mass {} is not above zero; raised to {}", Describe(*this, created_), mass_,
                  kMinimumMass);
        mass_ = kMinimumMass;
    }
    for (float* drag : {&drag_, &angularDrag_}) {
        if (std::isfinite(*drag) && *drag >= 0.0f) continue;
        Log::Warn("rigid body on {}: drag {} is negative or not finite; 0 is used", Describe(*this, created_), *drag);
        *drag = 0.0f;
    }
    constraints_ &= RigidBodyConstraints::FreezeAll;
}

RigidBody::Motion RigidBody::TakeMotion() {
    Motion taken = motion_;
    // Clearing here makes each force act for one step only.
    motion_ = {};
    return taken;
}

void RigidBody::StoreSimulatedVelocity(const Vec3& linear, const Vec3& angular) {
    // Leaves velocitySet alone, so the result is not sent back to Bullet as a request.
    velocity_ = linear;
    angularVelocity_ = angular;
}

void RigidBody::OnCreate() {
    created_ = true;
    // Fields bound through Reflect can be written without the setters, so their values are checked
    // here.
    SanitizeSettings();
}

}  // namespace platform
