/*
 * Combines the settings of the enabled canvas groups from an object up to its root, through one
 * walk that stops at the first group failing its test.
 */
#include "platform/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

template <class F>
bool AllGroups(const GameObject& object, F&& holds) {
    for (const GameObject* at = &object; at; at = at->Parent())
        for (const CanvasGroup* group : at->GetComponents<CanvasGroup>())
            if (group->Enabled() && !holds(*group)) return false;
    return true;
}

}  // namespace

float EffectiveAlpha(const GameObject& object) {
    float alpha = 1;
    AllGroups(object, [&](const CanvasGroup& group) {
        const float own = group.Alpha();
        // std::clamp would pass NaN on and spoil the whole product, so NaN counts as opaque. Two
        // groups at 0.5 give 0.25.
        alpha *= std::isnan(own) ? 1.0f : std::clamp(own, 0.0f, 1.0f);
        return true;
    });
    return alpha;
}

bool GroupsAllowInteraction(const GameObject& object) {
    return AllGroups(object, [](const CanvasGroup& group) { return group.Interactable(); });
}

bool GroupsBlockRaycasts(const GameObject& object) {
    return AllGroups(object, [](const CanvasGroup& group) { return group.BlocksRaycasts(); });
}

}  // namespace platform
