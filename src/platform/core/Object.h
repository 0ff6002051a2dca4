#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

// Base of everything a handle can point at: scene objects and components.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Game objects and components live in recycled memory (ObjectMemory), so a scene reload reuses
    // the memory of the scene it replaces.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;

    std::uint32_t SlotIndex() const { return slotIndex_; }
    std::uint32_t SlotGeneration() const { return slotGeneration_; }

private:
    std::uint32_t slotIndex_;
    std::uint32_t slotGeneration_;
};

// Process-wide table that lets a handle tell whether its target still exists.
class ObjectSlots {
public:
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 0;
    };

    // Inline, as every handle asks it; the table lives in Object.cpp and is seen here through a view
    // that each registration brings up to date.
    static Object* Resolve(std::uint32_t index, std::uint32_t generation) {
        if (index >= slotCount_) return nullptr;
        const Slot& slot = slots_[index];
        return slot.generation == generation ? slot.object : nullptr;
    }
    static std::size_t LiveCount();

private:
    friend class Object;
    static void Register(Object* object, std::uint32_t& index, std::uint32_t& generation);
    static void Release(std::uint32_t index);

    static inline const Slot* slots_ = nullptr;
    static inline std::size_t slotCount_ = 0;
};

// Thrown when code reaches through a handle whose target is gone; the engine catches it per hook.
class DeadHandleError : public std::logic_error {
public:
    DeadHandleError() : std::logic_error("use of a destroyed object through a handle") {}
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) {
        if (target) {
            index_ = target->SlotIndex();
            generation_ = target->SlotGeneration();
        }
    }
    Handle(T& target) : Handle(&target) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Handle(const Handle<U>& other) : Handle(other.Get()) {}

    T* Get() const {
        if (generation_ == 0) return nullptr;
        return static_cast<T*>(ObjectSlots::Resolve(index_, generation_));
    }
    bool IsAlive() const { return Get() != nullptr; }
    explicit operator bool() const { return IsAlive(); }
    bool IsEmpty() const { return generation_ == 0; }

    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    T& Checked() const {
        T* target = Get();
        if (!target) throw DeadHandleError();
        return *target;
    }

    template <class U>
    Handle<U> As() const {
        return Handle<U>(dynamic_cast<U*>(Get()));
    }

    void Reset() { index_ = generation_ = 0; }

    // The raw slot, for references that must survive a copy of a live object.
    std::pair<std::uint32_t, std::uint32_t> Raw() const { return {index_, generation_}; }
    static Handle FromRaw(std::uint32_t index, std::uint32_t generation) {
        Handle h;
        h.index_ = index;
        h.generation_ = generation;
        return h;
    }

    friend bool operator==(const Handle& a, const Handle& b) {
        return a.index_ == b.index_ && a.generation_ == b.generation_;
    }

private:
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace platform
