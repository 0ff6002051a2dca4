#pragma once

#include "Util/Singleton.h"
#include "platform/core/Engine.h"

namespace CommonLibrary::Util {

// The shared library's single-instance base: the game's one, whose surviving instance also outlives
// scene loads.
template <class T>
class Singleton : public Kelvra::Util::Singleton<T> {
public:
    void OnCreate() override {
        Kelvra::Util::Singleton<T>::OnCreate();
        if (this->Instance() == static_cast<T*>(this)) platform::DontDestroyOnLoad(this->gameObject());
    }
};

}  // namespace CommonLibrary::Util
