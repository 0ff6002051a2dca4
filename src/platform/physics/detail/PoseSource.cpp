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
    bool changed = depth_ == kUnknown;
    changed |= Keep(center_, collider.Center());
    changed |= Keep(size_, collider.Size());
    int level = 0;
    for (const Transform* at = &collider.transform(); at; at = at->Parent()) {
        if (level == kMaxDepth) {
            depth_ = kUnknown;
            return true;
        }
        Level& stored = levels_[level++];
        // A transform's revision rises with every write of its local pose and every new parent.
        changed |= stored.transform != at || stored.revision != at->Revision();
        stored.transform = at;
        stored.revision = at->Revision();
    }
    changed |= level != depth_;
    depth_ = level;
    return changed;
}

}  // namespace platform::physics_detail
