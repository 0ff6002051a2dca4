/*
 * Writes the localized text of the component's key to the TextMesh beside it, or logs a warning
 * and changes nothing when there is no such mesh.
 */
#include "LocalizeText3D.h"

#include "Localize.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/TextMesh.h"

void LocalizeText3D::OnLocalize() {
    auto* label = GetComponent<platform::TextMesh>();
    if (!label) {
        platform::Log::Warn("LocalizeText3D on \"{}\" has no 3D text for key \"{}\"", gameObject().Path(),
                            key);
        return;
    }
    label->SetText(Localize::Instance().Get(key));
}
