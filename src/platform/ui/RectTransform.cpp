/*
 * Keeps the anchored position in the transform's local x and y alone; setting it writes the old z
 * back unchanged.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/Transform.h"

namespace platform {

Vec2 RectTransform::AnchoredPosition() const {
    const Vec3& local = transform().LocalPosition();
    return {local.x, local.y};
}

void RectTransform::SetAnchoredPosition(Vec2 value) {
    const Vec3& local = transform().LocalPosition();
    transform().SetLocalPosition({value.x, value.y, local.z});
}

}  // namespace platform
