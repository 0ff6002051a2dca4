/*
 * Writes the localized text of the component's key to the Text label beside it, or logs a warning
 * and changes nothing when there is no such label.
 */
#include "LocalizeText.h"

#include "Localize.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"

void LocalizeText::OnLocalize() {
    auto* label = GetComponent<platform::Text>();
    if (!label) {
        platform::Log::Warn("LocalizeText on \"{}\" has no text label for key \"{}\"", gameObject().Path(),
                            key);
        return;
    }
    label->SetText(Localize::Instance().Get(key));
}
