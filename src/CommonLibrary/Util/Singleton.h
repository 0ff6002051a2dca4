#pragma once

#include "platform/core/Engine.h"

namespace CommonLibrary::Util {

// The shared library's single-instance base: the surviving instance also outlives scene loads.
template <class T>
class Singleton : public platform::Component {
public:
    static T* Instance() {
        T* cached = instance.Get();
        if (!cached || cached->IsBeingDestroyed()) {
            instance = platform::Handle<T>(platform::Engine::HasCurrent() ? platform::FindObjectOfType<T>() : nullptr);
            cached = instance.Get();
        }
        return cached;
    }

    void OnCreate() override {
        if (Instance() != static_cast<T*>(this)) {
            platform::Destroy(gameObject());
        } else {
            platform::DontDestroyOnLoad(gameObject());
        }
    }

private:
    static inline platform::Handle<T> instance;
};

}  // namespace CommonLibrary::Util
