#pragma once

#include <string_view>

#include "platform/core/Math.h"

namespace platform {
class Animator;
class GameObject;
}  // namespace platform

namespace platform::render {

enum class PoseKind { Idle, Running, Air };

// What an animator's current state looks like: state names containing "Run" run, "Air" or "Jump" fly,
// anything else stands.
PoseKind PoseOf(std::string_view state);

// The extra motion drawn on top of an object's own pose while an animator above it is in a state.
// Legs (objects named "...Leg...") swing while running and tuck in the air; the animated object
// itself bobs. The scene's transforms are never changed: the game's physics and aiming stay exact.
struct PoseContext {
    PoseKind kind = PoseKind::Idle;
    float time = 0;  // seconds in the state
};

// The matrix multiplied after the object's local matrix (about its own pivot).
Mat4 PoseOffset(const PoseContext& pose, const GameObject& object, bool isAnimatedRoot);
bool IsLeg(std::string_view name);
bool IsRightSide(std::string_view name);

}  // namespace platform::render
