/*
 * Drives the run's progress bar: each frame it matches the panel to the open dialogs, finds the
 * runner and goal block if they are not yet held, and turns their z positions into the fill's
 * width.
 */
#include "UI/LevelProgressBar.h"

#include <algorithm>

#include "Controller/PlayerController.h"
#include "Manager/DialogManager.h"
#include "platform/core/Engine.h"

namespace Kelvra::UI {

float LevelProgressBar::FractionOfWay(float start, float goal, float at) {
    // A goal at or behind the start leaves no distance to divide by, so the result is simply 0 or
    // 1. Otherwise start 10, goal 110 and position 60 give 0.5, and position 120 is held at 1.
    if (goal <= start) return at >= goal ? 1.0f : 0.0f;
    return std::clamp((at - start) / (goal - start), 0.0f, 1.0f);
}

bool LevelProgressBar::Shown() const {
    const platform::GameObject* shown = panel.Get();
    return shown && shown->ActiveSelf();
}

void LevelProgressBar::OnFrame() {
    auto* dialogs = Manager::DialogManager::Instance();
    const bool onDialog = dialogs && dialogs->GetDialogCount() > 0;
    // Equal values mean the panel is in the wrong state, so SetActive is called only on a change.
    if (platform::GameObject* shown = panel.Get(); shown && shown->ActiveSelf() == onDialog) shown->SetActive(!onDialog);

    // The runner's start is where its body stands when the bar first finds it, before the run.
    if (!runner.Get()) {
        auto* controller = platform::FindObjectOfType<Controller::PlayerController>();
        platform::GameObject* body = controller ? controller->playerParentObject.Get() : nullptr;
        if (!body && controller) body = &controller->gameObject();
        if (!body) return;
        runner = platform::Handle<platform::GameObject>(body);
        startZ = body->transform().Position().z;
    }
    if (!goalBlock.Get()) {
        platform::GameObject* found = platform::FindWithTag(GOAL_BLOCK_TAG);
        if (!found) return;
        goalBlock = platform::Handle<platform::GameObject>(found);
    }
    fraction = FractionOfWay(startZ, goalBlock->transform().Position().z, runner->transform().Position().z);
    if (platform::RectTransform* bar = fill.Get()) bar->SetAnchorMax({fraction, bar->AnchorMax().y});
}

}  // namespace Kelvra::UI
