#pragma once

namespace platform {
class Text;
}

namespace Kelvra::Util {

// Small helpers on interface text labels.
class TextEx {
public:
    // Keeps the label's red, green and blue and takes alpha as its opacity (0 transparent, 1 opaque).
    static void SetTextAlpha(platform::Text& text, float alpha);
};

}  // namespace Kelvra::Util
