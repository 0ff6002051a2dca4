#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class GameObject;

// The transforms a reader watches that moved since it last looked, by the tokens the reader gave them.
// A watched transform adds its token when its world pose changes after its world matrix was worked
// out, so one that keeps moving unread is listed once. The reader makes room up front; past it, the
// list only notes that it overflowed, and the reader looks at everything it watches.
struct PoseChanges {
    std::vector<std::uint32_t> tokens;
    bool overflowed = false;

    void Add(std::uint32_t token) {
        if (tokens.size() < tokens.capacity())
            tokens.push_back(token);
        else
            overflowed = true;
    }
};

// Position, rotation and scale of a scene object relative to its parent.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    const Vec3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vec3& value) { Write(localPosition_, value, kMoves); }
    const Quat& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& value) { Write(localRotation_, glm::normalize(value), kTurns); }
    Vec3 LocalEulerAngles() const { return QuatToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vec3& degrees) { Write(localRotation_, EulerToQuat(degrees), kTurns); }
    const Vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(const Vec3& value) { Write(localScale_, value, kScales); }

    Vec3 Position() const;
    void SetPosition(const Vec3& world);
    // The kept values are handed out where they are: boxes and effects read them at every step.
    const Quat& Rotation() const {
        if (!rotationKept_) WorkOutRotation();
        return rotation_;
    }
    void SetRotation(const Quat& world);
    Vec3 EulerAngles() const { return QuatToEuler(Rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
    const Vec3& LossyScale() const {
        if (!scaleKept_) WorkOutLossyScale();
        return lossyScale_;
    }

    const Mat4& LocalMatrix() const {
        if (!localMatrixKept_) WorkOutLocalMatrix();
        return localMatrix_;
    }
    const Mat4& LocalToWorld() const {
        if (!worldMatrixKept_) WorkOutWorldMatrix();
        return worldMatrix_;
    }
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
    // Differs from every value taken before, once the world pose changed: a new local pose here or above,
    // or a new parent here or above (writing the same value changes nothing). Taking it works out the
    // world matrix, which the notice relies on to pass by the transforms nobody has read since their last
    // change.
    std::uint32_t WorldRevision() const {
        if (!worldMatrixKept_) LocalToWorld();
        return worldRevision_;
    }
    void ParentChanged();

    // From now on this transform's world moves go to `changes` under `token`; null stops the reports.
    // A transform has one watcher, which stops watching before it goes.
    void Watch(PoseChanges* changes, std::uint32_t token) {
        watch_ = changes;
        watchToken_ = token;
    }
    const PoseChanges* Watcher() const { return watch_; }
    std::uint32_t WatchToken() const { return watchToken_; }

private:
    // What a write changes: every write moves the world matrices below; turns and scales also change the
    // world rotations or scales.
    enum Change : unsigned { kMoves = 1, kTurns = 2, kScales = 4, kEverything = 7 };
    template <class T>
    void Write(T& local, const T& value, Change change) {
        ++revision_;
        if (std::memcmp(&local, &value, sizeof(T)) == 0) return;  // the very same pose
        local = value;
        localMatrixKept_ = false;
        WorldChanged(change);
    }
    // The kept world values this change touches, here and below, are no longer current.
    void WorldChanged(Change change);
    bool KeepsAny(Change change) const {
        return worldMatrixKept_ || ((change & kTurns) && rotationKept_) || ((change & kScales) && scaleKept_);
    }
    void WorkOutLocalMatrix() const;
    void WorkOutWorldMatrix() const;
    void WorkOutRotation() const;
    void WorkOutLossyScale() const;

    GameObject* owner_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    std::uint32_t revision_ = 0;
    std::uint32_t worldRevision_ = 0;
    std::uint32_t watchToken_ = 0;
    PoseChanges* watch_ = nullptr;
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
