#include "platform/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"

namespace platform {

Transform* Transform::Parent() const {
    GameObject* parent = owner_->Parent();
    return parent ? &parent->transform() : nullptr;
}

void Transform::WorldChanged() {
    ++worldRevision_;
    // A transform keeps a world value only after its parent kept the same one, so when nothing is kept
    // here nothing is kept below either: nobody has read a world pose under here since the last change,
    // whose notice reached every transform below.
    const bool keptAny = worldMatrixKept_ || rotationKept_ || scaleKept_;
    worldMatrixKept_ = false;
    rotationKept_ = false;
    scaleKept_ = false;
    if (!keptAny) return;
    for (std::size_t i = 0; i < owner_->ChildCount(); ++i) owner_->Child(i).transform().WorldChanged();
}

Mat4 Transform::LocalMatrix() const {
    if (!localMatrixKept_) {
        Mat4 m = glm::translate(Mat4(1.0f), localPosition_);
        m *= glm::mat4_cast(localRotation_);
        localMatrix_ = glm::scale(m, localScale_);
        localMatrixKept_ = true;
    }
    return localMatrix_;
}

Mat4 Transform::LocalToWorld() const {
    if (!worldMatrixKept_) {
        const Transform* parent = Parent();
        worldMatrix_ = parent ? parent->LocalToWorld() * LocalMatrix() : LocalMatrix();
        worldMatrixKept_ = true;
    }
    return worldMatrix_;
}

Vec3 Transform::Position() const {
    const Transform* parent = Parent();
    return parent ? parent->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vec3& world) {
    const Transform* parent = Parent();
    localPosition_ = parent ? parent->InverseTransformPoint(world) : world;
    Changed();
}

Quat Transform::Rotation() const {
    if (!rotationKept_) {
        const Transform* parent = Parent();
        rotation_ = parent ? glm::normalize(parent->Rotation() * localRotation_) : localRotation_;
        rotationKept_ = true;
    }
    return rotation_;
}

void Transform::SetRotation(const Quat& world) {
    const Transform* parent = Parent();
    localRotation_ = glm::normalize(parent ? glm::inverse(parent->Rotation()) * world : world);
    Changed();
}

Vec3 Transform::LossyScale() const {
    if (!scaleKept_) {
        const Transform* parent = Parent();
        lossyScale_ = parent ? parent->LossyScale() * localScale_ : localScale_;
        scaleKept_ = true;
    }
    return lossyScale_;
}

Vec3 Transform::TransformPoint(const Vec3& local) const { return Vec3(LocalToWorld() * Vec4(local, 1.0f)); }

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    return Vec3(WorldToLocal() * Vec4(world, 1.0f));
}

}  // namespace platform
