#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/EngineModule.h"
#include "platform/core/Object.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenHandle.h"
#include "platform/tween/TweenTrack.h"

namespace platform {

// Runs every tween of the game in creation order, at its turn in the frame. The application creates
// one and adds it to the engine; the Do... functions (platform/tween/Tween.h) use the current one.
class TweenSystem final : public EngineModule {
public:
    struct Tween {
        std::uint64_t id = 0;
        std::string what;       // "move", "fade", ... for messages
        Handle<Object> target;  // the tween ends when this is gone
        tween_detail::AnyTrack track;
        float duration = 0;
        float elapsed = 0;
        Ease ease = Ease::OutQuad;
        bool relative = false;
        bool started = false;
        bool ended = false;
        std::function<void()> onComplete;
    };

    TweenSystem();
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // The most recently created system that still exists, or nullptr.
    static TweenSystem* Current();

    void TweensStep(float dt) override;

    // Takes a tween whose id, target, track and duration are set; it first updates in the next advance.
    TweenHandle Start(Tween tween);
    // A running tween, or nullptr once it has ended.
    Tween* Find(std::uint64_t id);
    // Ends every tween of this target without completing it; returns how many ended.
    int KillTweensOf(const Object& target);
    std::size_t ActiveCount() const;

private:
    void Update(Tween& tween, float dt);
    void Complete(Tween& tween);
    // Gives the slots of ended tweens back for the next ones.
    void ReleaseEnded();

    // The tweens live in slots that are reused once their tween ends, so starting one in play does not
    // allocate; a deque keeps a running tween in place while others start.
    static constexpr std::size_t kStartSlots = 64;
    std::deque<Tween> slots_;
    std::vector<std::size_t> running_;  // slots of the running tweens, in creation order (so by id)
    std::vector<std::size_t> free_;
};

}  // namespace platform
