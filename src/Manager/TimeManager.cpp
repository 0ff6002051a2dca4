/*
 * Writes the configured time, cut to whole seconds, once at start to the label on the same object,
 * preferring a Text component over a TextMesh and warning when there is neither.
 */
#include "Manager/TimeManager.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/TextMesh.h"
#include "platform/ui/Text.h"

namespace Kelvra::Manager {
namespace {

// Truncation toward zero; a value no 32-bit integer can hold is clamped (NaN reads as 0).
std::int32_t TruncateToInt(float value) {
    // Handled first because NaN passes neither limit check below, and casting it to an integer is
    // undefined.
    if (std::isnan(value)) return 0;
    const double truncated = std::trunc(static_cast<double>(value));
    // The limits are compared as doubles, which hold every 32-bit integer exactly. So 30.9 gives
    // 30, and 3e9 gives 2147483647.
    if (truncated >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (truncated <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(truncated);
}

}  // namespace

void TimeManager::OnStart() {
    const std::string text = std::to_string(TruncateToInt(MAX_TIME));
    if (auto* label = GetComponent<platform::Text>()) {
        label->SetText(text);
    } else if (auto* mesh = GetComponent<platform::TextMesh>()) {
        mesh->SetText(text);
    } else {
        platform::Log::Warn("the time manager on '{}' has no text label", gameObject().Path());
    }
}

}  // namespace Kelvra::Manager
