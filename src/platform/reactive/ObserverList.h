#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Object.h"

namespace platform::reactive_detail {

// What a subscription needs of the list it belongs to, whatever the value type.
class ObserverListBase {
public:
    virtual ~ObserverListBase() = default;
    virtual void Remove(std::uint64_t id) = 0;
    // The observer is skipped and dropped once this object is gone.
    virtual void Guard(std::uint64_t id, Handle<Object> owner) = 0;
    virtual bool Contains(std::uint64_t id) const = 0;
};

// Observers in subscription order. Shared with subscriptions through weak pointers, so a
// subscription may outlive its source; safe against subscribing and disposing while notifying.
template <class T>
class ObserverList final : public ObserverListBase {
public:
    using Observer = std::function<void(const T&)>;

    // Returns the new observer's id, or 0 when the list is closed.
    std::uint64_t Add(Observer observer) {
        if (closed_ || !observer) return 0;
        entries_.push_back(Entry{nextId_, std::move(observer), {}, true});
        return nextId_++;
    }

    void Remove(std::uint64_t id) override {
        Entry* entry = FindEntry(id);
        if (!entry) return;
        entry->live = false;
        hasRemoved_ = true;
        Compact();
    }

    void Guard(std::uint64_t id, Handle<Object> owner) override {
        if (Entry* entry = FindEntry(id)) entry->owners.push_back(owner);
    }

    bool Contains(std::uint64_t id) const override {
        const Entry* entry = const_cast<ObserverList*>(this)->FindEntry(id);
        return entry && !HasDeadOwner(*entry);
    }

    // Delivers a value to the observers present when the call begins, in subscription order.
    // With supersede set, a nested Notify (a newer value) ends this one: later observers see only
    // the newer value, so every observer's last value is the current one.
    void Notify(const T& value, bool supersede) {
        const std::uint64_t round = ++round_;
        const std::size_t count = entries_.size();
        ++depth_;
        struct DepthGuard {
            ObserverList& list;
            ~DepthGuard() {
                --list.depth_;
                list.Compact();
            }
        } guard{*this};
        for (std::size_t i = 0; i < count && !closed_; ++i) {
            if (supersede && round_ != round) break;
            Entry& entry = entries_[i];  // deque: stays put while observers subscribe
            if (!entry.live) continue;
            if (HasDeadOwner(entry)) {
                entry.live = false;
                hasRemoved_ = true;
                continue;
            }
            entry.observer(value);
        }
    }

    // Ends every subscription; later subscriptions are refused.
    void Close() {
        closed_ = true;
        for (Entry& entry : entries_) entry.live = false;
        hasRemoved_ = true;
        Compact();
    }

    bool Closed() const { return closed_; }
    std::size_t Count() const {
        return static_cast<std::size_t>(std::count_if(
            entries_.begin(), entries_.end(), [](const Entry& e) { return e.live && !HasDeadOwner(e); }));
    }

private:
    struct Entry {
        std::uint64_t id;
        Observer observer;
        std::vector<Handle<Object>> owners;
        bool live;
    };

    static bool HasDeadOwner(const Entry& entry) {
        return std::any_of(entry.owners.begin(), entry.owners.end(),
                           [](const Handle<Object>& owner) { return !owner.IsAlive(); });
    }

    Entry* FindEntry(std::uint64_t id) {
        // Ids grow with subscription order, so the entries are sorted by id.
        auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                                   [](const Entry& e, std::uint64_t wanted) { return e.id < wanted; });
        if (it == entries_.end() || it->id != id || !it->live) return nullptr;
        return &*it;
    }

    // Removed entries are erased only outside a notification: a running observer must stay in place.
    void Compact() {
        if (depth_ > 0 || !hasRemoved_) return;
        hasRemoved_ = false;
        std::erase_if(entries_, [](const Entry& e) { return !e.live; });
    }

    std::deque<Entry> entries_;
    std::uint64_t nextId_ = 1;
    std::uint64_t round_ = 0;
    int depth_ = 0;
    bool hasRemoved_ = false;
    bool closed_ = false;
};

}  // namespace platform::reactive_detail
