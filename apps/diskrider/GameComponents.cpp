#include "GameComponents.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/ui/CanvasGroup.h"

void RegisterAllComponents(platform::ComponentRegistry& registry) { registry.Add<platform::CanvasGroup>("CanvasGroup"); }
