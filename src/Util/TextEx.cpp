/*
 * Changes a label's opacity by reading its colour, replacing the alpha and writing the colour
 * back.
 */
#include "Util/TextEx.h"

#include "platform/ui/Text.h"

namespace Kelvra::Util {

void TextEx::SetTextAlpha(platform::Text& text, float alpha) {
    platform::Color color = text.GetColor();
    color.a = alpha;
    text.SetColor(color);
}

}  // namespace Kelvra::Util
