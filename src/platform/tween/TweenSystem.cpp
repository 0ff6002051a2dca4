#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {
namespace {
TweenSystem* current = nullptr;
// Ids are unique in the process, so a handle from an earlier system never reaches a later one's tween.
std::uint64_t nextId = 1;
}  // namespace

TweenSystem::TweenSystem() {
    if (current) Log::Warn("a second tween system replaces the current one");
    current = this;
    // Slots for the tweens a stage runs at once, made before play; the first slot is handed out first.
    slots_.resize(kStartSlots);
    running_.reserve(kStartSlots);
    free_.reserve(kStartSlots);
    for (std::size_t slot = kStartSlots; slot > 0; --slot) free_.push_back(slot - 1);
}

TweenSystem::~TweenSystem() {
    if (current == this) current = nullptr;
}

TweenSystem* TweenSystem::Current() {
    return current;
}

TweenHandle TweenSystem::Start(Tween tween) {
    tween.id = nextId++;
    if (!(tween.duration >= 0.0f)) {
        Log::Warn("{} tween with duration {} runs as an instant one", tween.what, tween.duration);
        tween.duration = 0.0f;
    }
    const std::uint64_t id = tween.id;
    std::size_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
        slots_[slot] = std::move(tween);
    } else {
        slot = slots_.size();
        slots_.push_back(std::move(tween));
        free_.reserve(slots_.size());  // room to give every slot back without allocating
    }
    running_.push_back(slot);
    return TweenHandle(id);
}

TweenSystem::Tween* TweenSystem::Find(std::uint64_t id) {
    // Ids grow with creation order, so the running tweens are sorted by id.
    auto it = std::lower_bound(running_.begin(), running_.end(), id,
                               [&](std::size_t slot, std::uint64_t wanted) { return slots_[slot].id < wanted; });
    if (it == running_.end()) return nullptr;
    Tween& tween = slots_[*it];
    if (tween.id != id || tween.ended || !tween.target.IsAlive()) return nullptr;
    return &tween;
}

int TweenSystem::KillTweensOf(const Object& target) {
    const std::pair<std::uint32_t, std::uint32_t> slot{target.SlotIndex(), target.SlotGeneration()};
    int killed = 0;
    for (std::size_t index : running_) {
        Tween& tween = slots_[index];
        if (tween.ended || tween.target.Raw() != slot) continue;
        tween.ended = true;
        ++killed;
    }
    return killed;
}

std::size_t TweenSystem::ActiveCount() const {
    return static_cast<std::size_t>(std::count_if(running_.begin(), running_.end(), [&](std::size_t index) {
        return !slots_[index].ended && slots_[index].target.IsAlive();
    }));
}

void TweenSystem::TweensStep(float dt) {
    // Tweens started during this pass (by a completion, say) first update in the next one.
    const std::size_t count = running_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween& tween = slots_[running_[i]];
        if (tween.ended) continue;
        if (!tween.target.IsAlive()) {
            tween.ended = true;
            continue;
        }
        try {
            Update(tween, dt);
        } catch (const std::exception& error) {
            Log::Error("{} tween failed and stops: {}", tween.what, error.what());
            tween.ended = true;
        }
    }
    ReleaseEnded();
}

void TweenSystem::ReleaseEnded() {
    std::erase_if(running_, [&](std::size_t index) {
        if (!slots_[index].ended) return false;
        slots_[index] = Tween{};  // lets go of what its accessors and completion held
        free_.push_back(index);
        return true;
    });
}

void TweenSystem::Update(Tween& tween, float dt) {
    if (!tween.started) {
        tween.started = true;
        std::visit([&](auto& track) { tween_detail::Begin(track, tween.relative); }, tween.track);
    }
    if (dt > 0.0f) tween.elapsed += dt;
    if (tween.elapsed >= tween.duration) {
        Complete(tween);
        return;
    }
    const float eased = Evaluate(tween.ease, tween.elapsed / tween.duration);
    std::visit([&](auto& track) { tween_detail::Apply(track, eased); }, tween.track);
}

void TweenSystem::Complete(Tween& tween) {
    std::visit([](auto& track) { tween_detail::Finish(track); }, tween.track);
    tween.ended = true;
    // Moved out first: the action may start tweens or end this one's target.
    auto action = std::move(tween.onComplete);
    tween.onComplete = nullptr;
    if (!action) return;
    try {
        action();
    } catch (const std::exception& error) {
        Log::Error("completion of a {} tween failed: {}", tween.what, error.what());
    }
}

}  // namespace platform
