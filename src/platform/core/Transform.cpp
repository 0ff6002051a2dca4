#include "platform/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"

namespace platform {

Transform* Transform::Parent() const {
    GameObject* parent = owner_->Parent();
    return parent ? &parent->transform() : nullptr;
}

void Transform::ParentChanged() {
    ++revision_;
    WorldChanged(kEverything);
}

void Transform::WorldChanged(Change change) {
    ++worldRevision_;
    // Reported once a change after a reading: a watcher that was told reads the pose again.
    if (watch_ && worldMatrixKept_) watch_->Add(watchToken_);
    // A transform keeps a world value only while its parent keeps the same one, so when none of the
    // values this change touches is kept here, none is kept below either; and as taking a world revision
    // keeps the world matrix, nobody has taken one below since the last notice reached there.
    const bool keptAny = KeepsAny(change);
    worldMatrixKept_ = false;
    if (change & kTurns) rotationKept_ = false;
    if (change & kScales) scaleKept_ = false;
    if (!keptAny) return;
    // A child that keeps none of these values has nothing to drop, and no reader holds its present world
    // revision (taking one keeps the matrix), so it is passed by: the carried disks' models and effects.
    const std::size_t children = owner_->ChildCount();
    for (std::size_t i = 0; i < children; ++i) {
        Transform& child = owner_->Child(i).transform();
        if (child.KeepsAny(change)) child.WorldChanged(change);
    }
}

void Transform::WorkOutLocalMatrix() const {
    Mat4 m = glm::translate(Mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    localMatrix_ = glm::scale(m, localScale_);
    localMatrixKept_ = true;
}

void Transform::WorkOutWorldMatrix() const {
    const Transform* parent = Parent();
    worldMatrix_ = parent ? parent->LocalToWorld() * LocalMatrix() : LocalMatrix();
    worldMatrixKept_ = true;
}

Vec3 Transform::Position() const {
    const Transform* parent = Parent();
    return parent ? parent->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vec3& world) {
    const Transform* parent = Parent();
    Write(localPosition_, parent ? parent->InverseTransformPoint(world) : world, kMoves);
}

void Transform::WorkOutRotation() const {
    const Transform* parent = Parent();
    rotation_ = parent ? glm::normalize(parent->Rotation() * localRotation_) : localRotation_;
    rotationKept_ = true;
}

void Transform::SetRotation(const Quat& world) {
    const Transform* parent = Parent();
    Write(localRotation_, glm::normalize(parent ? glm::inverse(parent->Rotation()) * world : world), kTurns);
}

void Transform::WorkOutLossyScale() const {
    const Transform* parent = Parent();
    lossyScale_ = parent ? parent->LossyScale() * localScale_ : localScale_;
    scaleKept_ = true;
}

Vec3 Transform::TransformPoint(const Vec3& local) const { return Vec3(LocalToWorld() * Vec4(local, 1.0f)); }

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    return Vec3(WorldToLocal() * Vec4(world, 1.0f));
}

}  // namespace platform
