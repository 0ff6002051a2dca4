/*
 * Shows and animates the drag hint by checking the run's state on every frame. The first running
 * frame stores the runner's arm move count and shows the canvas if the hint is still wanted. Later
 * frames swing the hand until that count changes, and the end of the run hides the hint and
 * readies it for the next one.
 */
#include "UI/DragHint.h"

#include <cmath>
#include <numbers>

#include "AppUtil.h"
#include "Controller/PlayerController.h"
#include "EncryptedPrefs.h"
#include "Util/Constants.h"
#include "platform/core/Diagnostics.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace Kelvra::UI {

const Controller::PlayerController* DragHint::Runner() {
    // The scene has one runner; it is searched for again only once the one found is gone or switched off.
    const Controller::PlayerController* known = runner_.Get();
    if (known && known->gameObject().ActiveInHierarchy() && !known->IsBeingDestroyed()) return known;
    Controller::PlayerController* found = platform::FindObjectOfType<Controller::PlayerController>();
    runner_ = platform::Handle<Controller::PlayerController>(found);
    return found;
}

bool DragHint::Wanted() {
    // A missing entry reads as false, so the hint is wanted until the flag is stored.
    return !EncryptedPrefs::LoadBool(Util::Constants::KEY::DRAG_HINT_DONE, false);
}

bool DragHint::Shown() const {
    const platform::GameObject* shown = canvas.Get();
    return shown && shown->ActiveSelf();
}

void DragHint::OnStart() {
    // The resting height is read once, before OnFrame starts to overwrite it.
    if (platform::GameObject* moving = hand.Get()) handStartY_ = moving->transform().LocalPosition().y;
    if (platform::GameObject* shown = canvas.Get()) shown->SetActive(false);
}

void DragHint::Show() {
    platform::GameObject* shown = canvas.Get();
    if (!shown) return;
    shown->SetActive(true);
    shownAt_ = platform::Time::GameTime();
    platform::EventLog::Emit("drag_hint_shown");
}

// Logs even if the canvas is already off, so OnFrame checks Shown before calling it.
void DragHint::Hide(const char* reason) {
    if (platform::GameObject* shown = canvas.Get()) shown->SetActive(false);
    platform::EventLog::Emit("drag_hint_hidden", [&] { return platform::Json{{"reason", reason}}; });
}

void DragHint::OnFrame() {
    const bool running = AppUtil::IS_PLAYING && !AppUtil::IS_GAMEOVER;
    if (!running) {
        if (Shown()) Hide("run_ended");
        runSeen_ = false;
        return;
    }
    // The runner is looked for only while the hint has a use for it.
    if (!runSeen_) {
        // Set even when the hint is not wanted, so the stored flag is read once per run, not on
        // each frame.
        runSeen_ = true;
        const Controller::PlayerController* runner = Runner();
        armMovesAtStart_ = runner ? runner->ArmMoveCount() : 0;
        if (Wanted()) Show();
    }
    if (!Shown()) return;
    if (const Controller::PlayerController* runner = Runner(); runner && runner->ArmMoveCount() != armMovesAtStart_) {
        Hide("aimed");
        return;
    }
    if (platform::GameObject* moving = hand.Get()) {
        // With a loop of 1.6 seconds, 0.4 seconds gives a quarter turn and the hand is 110 units
        // above its resting height; at 1.2 seconds it is 110 below.
        const double phase = (platform::Time::GameTime() - shownAt_) / LOOP_SECONDS * 2 * std::numbers::pi;
        platform::Vec3 at = moving->transform().LocalPosition();
        at.y = handStartY_ + HAND_TRAVEL * static_cast<float>(std::sin(phase));
        moving->transform().SetLocalPosition(at);
    }
}

}  // namespace Kelvra::UI
