#pragma once

#include "platform/assets/ComponentRegistry.h"

namespace platform {

// Registers Canvas, RectTransform, Text, Image, Button and CanvasGroup with their template fields.
void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace platform
