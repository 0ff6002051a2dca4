#pragma once

#include <cstdint>

#include "platform/core/Math.h"

namespace platform {

class GameObject;

// Position, rotation and scale of a scene object relative to its parent.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    const Vec3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vec3& value) {
        localPosition_ = value;
        Changed();
    }
    const Quat& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& value) {
        localRotation_ = glm::normalize(value);
        Changed();
    }
    Vec3 LocalEulerAngles() const { return QuatToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vec3& degrees) {
        localRotation_ = EulerToQuat(degrees);
        Changed();
    }
    const Vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(const Vec3& value) {
        localScale_ = value;
        Changed();
    }

    Vec3 Position() const;
    void SetPosition(const Vec3& world);
    Quat Rotation() const;
    void SetRotation(const Quat& world);
    Vec3 EulerAngles() const { return QuatToEuler(Rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
    Vec3 LossyScale() const;

    Mat4 LocalMatrix() const;
    Mat4 LocalToWorld() const;
    Mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }

    Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
    Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
    Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }

    void Translate(const Vec3& world) { SetPosition(Position() + world); }
    // Turns about the object's own axes by Euler angles, or by a turn already made a quaternion.
    void Rotate(const Vec3& degrees) { Rotate(EulerToQuat(degrees)); }
    void Rotate(const Quat& turn) { SetLocalRotation(localRotation_ * turn); }

    GameObject& gameObject() const { return *owner_; }
    Transform* Parent() const;

    // The change notice: rises whenever the local pose is written or the object gets another parent, so
    // a reader that kept it knows an unwritten pose without comparing it. Writing the same value counts.
    std::uint32_t Revision() const { return revision_; }
    // Rises with the revision of this transform or of any transform above it: an unchanged world
    // revision means an unchanged world pose.
    std::uint32_t WorldRevision() const { return worldRevision_; }
    void ParentChanged() { Changed(); }

private:
    void Changed() {
        ++revision_;
        localMatrixKept_ = false;
        WorldChanged();
    }
    // This transform's world pose and those of every transform below it are no longer the kept ones.
    void WorldChanged();

    GameObject* owner_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    std::uint32_t revision_ = 0;
    std::uint32_t worldRevision_ = 0;
    // The matrices, world rotation and scale as last worked out, kept until a write above or here
    // changes them: most objects never move, and boxes, effects and controllers ask every frame.
    mutable bool localMatrixKept_ = false;
    mutable bool worldMatrixKept_ = false;
    mutable bool rotationKept_ = false;
    mutable bool scaleKept_ = false;
    mutable Mat4 localMatrix_{1.0f};
    mutable Mat4 worldMatrix_{1.0f};
    mutable Quat rotation_{1, 0, 0, 0};
    mutable Vec3 lossyScale_{1, 1, 1};
};

}  // namespace platform
