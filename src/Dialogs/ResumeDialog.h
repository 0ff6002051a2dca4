#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

namespace Kelvra::Dialogs {

// Shown over the top dialog on return from the background when an offline reward is due: how much
// was earned while away.
class ResumeDialog : public platform::Component {
public:
    platform::Handle<platform::Text> gotRewards;

    template <class B>
    static void Reflect(B& type) {
        type.Field("gotRewards", &ResumeDialog::gotRewards);
    }

    void OnCreate() override;
};

}  // namespace Kelvra::Dialogs
