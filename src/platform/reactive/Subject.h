#pragma once

#include <functional>
#include <memory>

#include "platform/reactive/ObserverList.h"
#include "platform/reactive/Subscription.h"

namespace platform {

// The value of a stream of events that carry nothing.
struct Unit {
    friend bool operator==(Unit, Unit) { return true; }
};

// A stream of events: OnNext reaches every subscriber, in subscription order, before it returns.
// OnCompleted ends every subscription; the stream is silent afterwards.
template <class T>
class Subject {
public:
    Subject() : observers_(std::make_shared<reactive_detail::ObserverList<T>>()) {}
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;
    ~Subject() { observers_->Close(); }

    void OnNext(const T& value) {
        auto observers = observers_;
        observers->Notify(value, false);
    }
    void OnCompleted() { observers_->Close(); }
    bool IsCompleted() const { return observers_->Closed(); }

    [[nodiscard]] Subscription Subscribe(std::function<void(const T&)> observer) {
        const std::uint64_t id = observers_->Add(std::move(observer));
        if (id == 0) return {};
        return Subscription(observers_, id);
    }

    std::size_t SubscriberCount() const { return observers_->Count(); }

private:
    std::shared_ptr<reactive_detail::ObserverList<T>> observers_;
};

}  // namespace platform
