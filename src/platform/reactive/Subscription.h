#pragma once

#include <cstdint>
#include <memory>

#include "platform/reactive/ObserverList.h"

namespace platform {

class GameObject;
class Component;

// The tie between an observer and its source. Dropping the handle ends the subscription, unless it
// was tied to an object with AddTo: then the object's destruction ends it. Dispose ends it at once.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<reactive_detail::ObserverListBase> list, std::uint64_t id) noexcept
        : list_(std::move(list)), id_(id) {}
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription();

    void Dispose();
    // The source still exists and will still notify this observer.
    bool IsActive() const;

    // Ends the subscription when the object is destroyed (and no longer when this handle goes).
    Subscription& AddTo(GameObject& object);
    // Ends it when the component's object is destroyed, or the component itself before that.
    Subscription& AddTo(Component& component);

private:
    std::weak_ptr<reactive_detail::ObserverListBase> list_;
    std::uint64_t id_ = 0;
    bool ownedByObject_ = false;
};

}  // namespace platform
