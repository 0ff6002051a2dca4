#pragma once

namespace platform {

// Easing curves (Penner's formulas).
enum class Ease { OutQuad, OutBounce, Linear };

// The eased progress for a linear progress t in [0, 1]; 0 maps to 0 and 1 to 1.
float Evaluate(Ease ease, float t);

}  // namespace platform
