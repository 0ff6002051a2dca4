#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

namespace Kelvra::Dialogs {

// The screen after a run: the outcome and the run's earnings, set once when it opens.
class ResultDialog : public platform::Component {
public:
    static constexpr const char* SHOWER_EFFECT = "particle_shower_best_distance";

    platform::Handle<platform::Text> result;
    platform::Handle<platform::Text> gotRewards;

    template <class B>
    static void Reflect(B& type) {
        type.Field("result", &ResultDialog::result);
        type.Field("gotRewards", &ResultDialog::gotRewards);
    }

    void OnCreate() override;
};

}  // namespace Kelvra::Dialogs
