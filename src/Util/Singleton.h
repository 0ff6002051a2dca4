#pragma once

#include "platform/core/Engine.h"

namespace Kelvra::Util {

// A component of which the scene holds one: Instance finds it, a duplicate removes its own object.
template <class T>
class Singleton : public platform::Component {
public:
    // The cached instance; looked up again when it is empty or its component has been destroyed,
    // so after a scene load it moves on to the new scene's component by itself.
    static T* Instance() {
        T* cached = instance.Get();
        if (!cached || cached->IsBeingDestroyed()) {
            instance = platform::Handle<T>(platform::Engine::HasCurrent() ? platform::FindObjectOfType<T>() : nullptr);
            cached = instance.Get();
        }
        return cached;
    }

    void OnCreate() override {
        if (Instance() != static_cast<T*>(this)) platform::Destroy(gameObject());
    }

private:
    static inline platform::Handle<T> instance;
};

}  // namespace Kelvra::Util
