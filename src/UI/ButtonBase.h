#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"

namespace Kelvra::UI {

// The base of every game button: it sits beside an interface button control and finds it when
// created. Derived buttons call this creation step first, then register their action with the
// one-click gesture.
class ButtonBase : public platform::Component {
public:
    platform::Handle<platform::Button> button;

    void OnCreate() override;
};

}  // namespace Kelvra::UI
