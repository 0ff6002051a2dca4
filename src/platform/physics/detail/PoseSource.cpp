#include "platform/physics/detail/PoseSource.h"

#include <cstring>

#include "platform/core/Transform.h"

namespace platform::physics_detail {
namespace {

// Bit for bit, so equal inputs are the very same numbers and give the very same pose.
template <class T>
bool Keep(T& stored, const T& now) {
    if (std::memcmp(&stored, &now, sizeof(T)) == 0) return false;
    stored = now;
    return true;
}

}  // namespace

bool PoseSource::Update(const BoxCollider& collider) {
    bool changed = !known_;
    changed |= Keep(center_, collider.Center());
    changed |= Keep(size_, collider.Size());
    const Transform& transform = collider.transform();
    // The world revision rises with every write of a local pose here or above and every new parent.
    changed |= transform_ != &transform || worldRevision_ != transform.WorldRevision();
    transform_ = &transform;
    worldRevision_ = transform.WorldRevision();
    known_ = true;
    return changed;
}

}  // namespace platform::physics_detail
