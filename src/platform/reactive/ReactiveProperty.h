#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "platform/reactive/ObserverList.h"
#include "platform/reactive/Subscription.h"

namespace platform {

// An observable value. Subscribing hands the current value over at once; assigning a different
// value notifies every subscriber, in subscription order, before SetValue returns; an equal value
// notifies nobody.
template <class T>
class ReactiveProperty {
public:
    ReactiveProperty() : ReactiveProperty(T{}) {}
    explicit ReactiveProperty(T initial)
        : value_(std::move(initial)), observers_(std::make_shared<reactive_detail::ObserverList<T>>()) {}
    // Subscriptions hold on to this property's observers; a copy or a move would split them.
    ReactiveProperty(const ReactiveProperty&) = delete;
    ReactiveProperty& operator=(const ReactiveProperty&) = delete;
    ~ReactiveProperty() { observers_->Close(); }

    const T& Value() const { return value_; }

    void SetValue(const T& value) {
        if (value_ == value) return;
        value_ = value;
        // Observers get their own copy: one of them may assign again or destroy this property.
        const T delivered = value_;
        auto observers = observers_;
        observers->Notify(delivered, true);
    }

    [[nodiscard]] Subscription Subscribe(std::function<void(const T&)> observer) {
        if (!observer) return {};
        auto observers = observers_;
        const std::uint64_t id = observers->Add(observer);
        Subscription subscription(observers, id);
        const T current = value_;
        observer(current);
        return subscription;
    }

    std::size_t SubscriberCount() const { return observers_->Count(); }

private:
    T value_;
    std::shared_ptr<reactive_detail::ObserverList<T>> observers_;
};

}  // namespace platform
