/*
 * Ties each interface component type to a name in the registry; the names are string literals, so
 * renaming a class does not change what it is registered under.
 */
#include "platform/ui/UiComponents.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace platform {

void RegisterUiComponents(ComponentRegistry& registry) {
    registry.Add<Canvas>("Canvas");
    registry.Add<RectTransform>("RectTransform");
    registry.Add<Text>("Text");
    registry.Add<Image>("Image");
    registry.Add<Button>("Button");
    registry.Add<CanvasGroup>("CanvasGroup");
}

}  // namespace platform
