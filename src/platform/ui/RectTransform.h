#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

// The layout of an interface element inside its parent's rectangle. The object's transform supplies
// the rest: local position x/y is the pivot's offset from the anchor reference point, and local scale
// scales the element (and everything below it) about its pivot.
class RectTransform : public Component {
public:
    // Fractions of the parent's rectangle; equal anchors pin a point, different ones stretch.
    Vec2 AnchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vec2 value) { anchorMin_ = value; }
    Vec2 AnchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vec2 value) { anchorMax_ = value; }
    // Fraction of the element's own rectangle that sits at its position.
    Vec2 Pivot() const { return pivot_; }
    void SetPivot(Vec2 value) { pivot_ = value; }
    // Size beyond the anchors' span, in reference units.
    Vec2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vec2 value) { sizeDelta_ = value; }

    // The pivot's offset from the anchor reference point: the transform's local x and y.
    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 value);

    template <class B>
    static void Reflect(B& type) {
        type.Field("anchorMin", &RectTransform::anchorMin_);
        type.Field("anchorMax", &RectTransform::anchorMax_);
        type.Field("pivot", &RectTransform::pivot_);
        type.Field("sizeDelta", &RectTransform::sizeDelta_);
    }

private:
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
};

}  // namespace platform
