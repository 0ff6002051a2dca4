#pragma once

#include <string>

#include "platform/core/Component.h"

// Shows the localized text of its key on the 3D text object of its own scene object; it is set once,
// when the component is created.
class LocalizeText3D : public platform::Component {
public:
    std::string key;

    template <class B>
    static void Reflect(B& type) {
        type.Field("key", &LocalizeText3D::key);
    }

    void OnCreate() override { OnLocalize(); }
    void OnLocalize();
};
