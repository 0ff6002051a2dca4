#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace platform {

// Multiplies the alpha of every interface element below its object (its own object included), and
// can make the buttons below it inert or let presses pass through them.
class CanvasGroup : public Component {
public:
    float Alpha() const { return alpha_; }
    void SetAlpha(float alpha) { alpha_ = alpha; }
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    bool BlocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }

    template <class B>
    static void Reflect(B& type) {
        type.Field("alpha", &CanvasGroup::alpha_);
        type.Field("interactable", &CanvasGroup::interactable_);
        type.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts_);
    }

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

// The product of the alphas (each clamped to 0..1) of the enabled canvas groups on the object and above.
float EffectiveAlpha(const GameObject& object);
// False when an enabled canvas group on the object or above is not interactable.
bool GroupsAllowInteraction(const GameObject& object);
// False when an enabled canvas group on the object or above lets presses pass through.
bool GroupsBlockRaycasts(const GameObject& object);

}  // namespace platform
