/*
 * Ends an observer's place in its list when the handle is dropped, overwritten or disposed, or
 * hands that duty to an object through AddTo. The list is held weakly, so each operation first
 * locks it and does nothing if the source's list is gone.
 */
#include "platform/reactive/Subscription.h"

#include <utility>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace platform {

Subscription::Subscription(Subscription&& other) noexcept
    : list_(std::move(other.list_)), id_(std::exchange(other.id_, 0)), ownedByObject_(other.ownedByObject_) {
    other.list_.reset();
    other.ownedByObject_ = false;
}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this == &other) return *this;
    // The subscription held until now ends here, unless an object has taken it over.
    if (!ownedByObject_) Dispose();
    list_ = std::move(other.list_);
    other.list_.reset();
    id_ = std::exchange(other.id_, 0);
    ownedByObject_ = std::exchange(other.ownedByObject_, false);
    return *this;
}

Subscription::~Subscription() {
    if (!ownedByObject_) Dispose();
}

void Subscription::Dispose() {
    if (auto list = list_.lock()) list->Remove(id_);
    list_.reset();
    id_ = 0;
}

bool Subscription::IsActive() const {
    auto list = list_.lock();
    return list && list->Contains(id_);
}

Subscription& Subscription::AddTo(GameObject& object) {
    auto list = list_.lock();
    if (!list) return *this;
    // The guard also covers an object freed without its destruction hooks (a copy never adopted).
    list->Guard(id_, Handle<Object>(object));
    // The callback captures the list and id, not this handle, which may be moved or destroyed long
    // before the object.
    object.OnDestroyedDo([weak = list_, id = id_] {
        if (auto alive = weak.lock()) alive->Remove(id);
    });
    ownedByObject_ = true;
    return *this;
}

Subscription& Subscription::AddTo(Component& component) {
    auto list = list_.lock();
    if (!list) return *this;
    // A component destroyed on its own must not be called back either.
    list->Guard(id_, Handle<Object>(component));
    return AddTo(component.gameObject());
}

}  // namespace platform
