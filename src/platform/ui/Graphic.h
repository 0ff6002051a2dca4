#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

// What Text and Image share: a colour with alpha and whether the element takes presses.
class Graphic : public Component {
public:
    const Color& GetColor() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool target) { raycastTarget_ = target; }
    // The colour to draw: its alpha multiplied by the canvas groups above.
    Color DrawColor() const;

protected:
    explicit Graphic(bool raycastTarget) : raycastTarget_(raycastTarget) {}

    template <class T, class B>
    static void ReflectGraphic(B& type) {
        type.Field("color", static_cast<Color T::*>(&Graphic::color_));
        type.Field("raycastTarget", static_cast<bool T::*>(&Graphic::raycastTarget_));
    }

private:
    Color color_;
    bool raycastTarget_;
};

}  // namespace platform
