#pragma once

#include <string>

#include "platform/core/Component.h"

// Shows the localized text of its key on the 2D text label of its own scene object.
class LocalizeText : public platform::Component {
public:
    std::string key;

    template <class B>
    static void Reflect(B& type) {
        type.Field("key", &LocalizeText::key);
    }

    void OnCreate() override { OnLocalize(); }
    void OnLocalize();
};
