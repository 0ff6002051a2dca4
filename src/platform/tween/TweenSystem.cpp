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
    tweens_.push_back(std::move(tween));
    return TweenHandle(id);
}

TweenSystem::Tween* TweenSystem::Find(std::uint64_t id) {
    // Ids grow with creation order, so the tweens are sorted by id.
    auto it = std::lower_bound(tweens_.begin(), tweens_.end(), id,
                               [](const Tween& t, std::uint64_t wanted) { return t.id < wanted; });
    if (it == tweens_.end() || it->id != id || it->ended || !it->target.IsAlive()) return nullptr;
    return &*it;
}

int TweenSystem::KillTweensOf(const Object& target) {
    const std::pair<std::uint32_t, std::uint32_t> slot{target.SlotIndex(), target.SlotGeneration()};
    int killed = 0;
    for (Tween& tween : tweens_) {
        if (tween.ended || tween.target.Raw() != slot) continue;
        tween.ended = true;
        ++killed;
    }
    return killed;
}

std::size_t TweenSystem::ActiveCount() const {
    return static_cast<std::size_t>(std::count_if(
        tweens_.begin(), tweens_.end(), [](const Tween& t) { return !t.ended && t.target.IsAlive(); }));
}

void TweenSystem::TweensStep(float dt) {
    // Tweens started during this pass (by a completion, say) first update in the next one.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween& tween = tweens_[i];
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
    std::erase_if(tweens_, [](const Tween& t) { return t.ended; });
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
