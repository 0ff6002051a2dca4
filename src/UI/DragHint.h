#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace Kelvra::Controller {
class PlayerController;
}

namespace Kelvra::UI {

// Teaches the one gesture of a run: from the run's start until the first drag that moves the arms, the
// "DragHint" canvas shows a hand going up and down over the play area with a line of text. Every run
// shows it until the player has won a run once ("DRAG_HINT_DONE"). It takes no presses.
class DragHint : public platform::Component {
public:
    // Half the hand's travel in reference units, and the time of one up-and-down loop in seconds.
    static constexpr float HAND_TRAVEL = 110;
    static constexpr float LOOP_SECONDS = 1.6f;

    // The canvas that is shown and hidden, and the hand that moves on it.
    platform::Handle<platform::GameObject> canvas;
    platform::Handle<platform::GameObject> hand;

    template <class B>
    static void Reflect(B& type) {
        type.Field("canvas", &DragHint::canvas);
        type.Field("hand", &DragHint::hand);
    }

    void OnStart() override;
    void OnFrame() override;

    bool Shown() const;
    // Whether a run would show the hint: the player has not won a run yet.
    static bool Wanted();

private:
    const Controller::PlayerController* Runner();
    void Show();
    void Hide(const char* reason);

    bool runSeen_ = false;  // the current run has been looked at (shown or not)
    std::uint64_t armMovesAtStart_ = 0;
    float handStartY_ = 0;
    double shownAt_ = 0;
    platform::Handle<Controller::PlayerController> runner_;
};

}  // namespace Kelvra::UI
