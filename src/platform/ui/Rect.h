#pragma once

#include "platform/core/Math.h"

namespace platform {

// An axis-aligned rectangle, min at the bottom-left (y up).
struct Rect {
    Vec2 min{0, 0};
    Vec2 max{0, 0};

    Vec2 Size() const { return max - min; }
    Vec2 Centre() const { return (min + max) * 0.5f; }
    // Half-open, so a point on the edge shared by two neighbours belongs to one of them.
    bool Contains(Vec2 point) const {
        return point.x >= min.x && point.x < max.x && point.y >= min.y && point.y < max.y;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace platform
