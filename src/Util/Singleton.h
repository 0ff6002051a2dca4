#pragma once

#include "platform/core/Engine.h"

namespace Kelvra::Util {

// A component of which the scene holds one: Instance finds it, a duplicate removes its own object.
template <class T>
class Singleton : public platform::Component {
public:
    // The cached instance; looked up again when it is empty, its component is being destroyed or it
    // was found in another engine's scene, so after a scene load it moves on to the new scene's
    // component by itself.
    static T* Instance() {
        const platform::Engine* engine = platform::CurrentEngine();
        T* cached = instance.Get();
        if (!cached || cached->IsBeingDestroyed() || instanceEngine != engine) {
            instance = platform::Handle<T>(platform::FindObjectOfType<T>());
            instanceEngine = engine;
            cached = instance.Get();
        }
        return cached;
    }

    void OnCreate() override {
        if (Instance() != static_cast<T*>(this)) platform::Destroy(gameObject());
    }

private:
    static inline platform::Handle<T> instance;
    static inline const platform::Engine* instanceEngine = nullptr;
};

}  // namespace Kelvra::Util
