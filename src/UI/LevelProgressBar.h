#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"

namespace Kelvra::UI {

// The bar on the run's screen that fills as the runner goes from where it started to the goal block.
// It is shown while no dialog is open (the run) and hidden on the dialogs, and it works out its own
// fraction from the runner's and the goal block's places; the camera controller's progress stays 0.
class LevelProgressBar : public platform::Component {
public:
    static constexpr const char* GOAL_BLOCK_TAG = "GoalBlock";

    // What is shown and hidden, and the fill, whose right anchor is the fraction of the way.
    platform::Handle<platform::GameObject> panel;
    platform::Handle<platform::RectTransform> fill;

    template <class B>
    static void Reflect(B& type) {
        type.Field("panel", &LevelProgressBar::panel);
        type.Field("fill", &LevelProgressBar::fill);
    }

    void OnFrame() override;

    // From 0 at the start to 1 at the goal block; 0 before a runner and a goal block are found.
    float Fraction() const { return fraction; }
    bool Shown() const;
    // The fraction of the way from `start` to `goal` that `at` has come, within 0 and 1.
    static float FractionOfWay(float start, float goal, float at);

private:
    platform::Handle<platform::GameObject> runner;
    platform::Handle<platform::GameObject> goalBlock;
    float startZ = 0;
    float fraction = 0;
};

}  // namespace Kelvra::UI
