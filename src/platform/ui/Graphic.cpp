/*
 * Fades a copy of an element's colour by its canvas groups.
 */
#include "platform/ui/Graphic.h"

#include "platform/ui/CanvasGroup.h"

namespace platform {

Color Graphic::DrawColor() const {
    Color color = color_;
    color.a *= EffectiveAlpha(gameObject());
    return color;
}

}  // namespace platform
