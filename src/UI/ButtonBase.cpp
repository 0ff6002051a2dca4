/*
 * Looks up the button control on creation and logs an error when there is none, leaving the handle
 * empty.
 */
#include "UI/ButtonBase.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace Kelvra::UI {

void ButtonBase::OnCreate() {
    button = platform::Handle<platform::Button>(GetComponent<platform::Button>());
    if (!button) platform::Log::Error("'{}' has no button control; it cannot be pressed", gameObject().Path());
}

}  // namespace Kelvra::UI
