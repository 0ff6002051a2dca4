/*
 * Gives each object a slot and a generation number, which together let a handle notice that its
 * target is gone. Construction registers the object and destruction frees the slot for reuse, so
 * an index can repeat while its generation moves on.
 */
#include "platform/core/Object.h"

#include "platform/core/ObjectMemory.h"

namespace platform {
namespace {
using Slot = ObjectSlots::Slot;
std::vector<Slot>& Slots() {
    static std::vector<Slot> slots(1);  // slot 0 is never used, so a zero handle is empty
    return slots;
}
std::vector<std::uint32_t>& FreeSlots() {
    static std::vector<std::uint32_t> free;
    return free;
}
std::size_t liveCount = 0;
}  // namespace

void* Object::operator new(std::size_t size) { return ObjectMemory::Take(size); }
void Object::operator delete(void* memory, std::size_t size) noexcept { ObjectMemory::Give(memory, size); }

Object::Object() { ObjectSlots::Register(this, slotIndex_, slotGeneration_); }
Object::~Object() { ObjectSlots::Release(slotIndex_); }

std::size_t ObjectSlots::LiveCount() { return liveCount; }

void ObjectSlots::Register(Object* object, std::uint32_t& index, std::uint32_t& generation) {
    auto& slots = Slots();
    auto& free = FreeSlots();
    if (free.empty()) {
        slots.push_back({});
        index = static_cast<std::uint32_t>(slots.size() - 1);
        // push_back may move the table, so the view that Resolve reads is renewed.
        slots_ = slots.data();
        slotCount_ = slots.size();
    } else {
        index = free.back();
        free.pop_back();
    }
    Slot& slot = slots[index];
    // A slot's first use gives generation 1, release makes it 2 and reuse 3, so a handle holding 1
    // no longer matches. On wrap-around 0 is skipped, as it marks an empty handle.
    slot.generation += 1;
    if (slot.generation == 0) slot.generation = 1;
    slot.object = object;
    generation = slot.generation;
    ++liveCount;
}

void ObjectSlots::Release(std::uint32_t index) {
    Slot& slot = Slots()[index];
    slot.object = nullptr;
    slot.generation += 1;  // every handle to the old target now reads as gone
    if (slot.generation == 0) slot.generation = 1;
    FreeSlots().push_back(index);
    --liveCount;
}

}  // namespace platform
