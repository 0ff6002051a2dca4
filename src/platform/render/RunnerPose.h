#pragma once

#include <string_view>

#include "platform/core/Math.h"

namespace platform {
class Animator;
class GameObject;
}  // namespace platform

namespace platform::render {

enum class PoseKind { Idle, Running, Air, Stopped, UmbrellaOpen, UmbrellaClosed };

// What an animator's current state looks like: state names containing "Run" run, "Air" or "Jump" fly,
// "Stop" or "Cheer" brace, "Closed" fold an umbrella and "Open" spread it; anything else stands.
PoseKind PoseOf(std::string_view state);

// The extra motion drawn on top of an object's own pose while an animator above it is in a state.
// Legs (objects named "...Leg...") swing while running, tuck in the air and brace when stopped; the
// animated object itself bobs while running and leans back when stopped. An umbrella's canopy (objects
// named "...Canopy...") folds up along its shaft when closed and spreads when open, each over a short
// moment. The scene's transforms are never changed: the game's physics and aiming stay exact.
struct PoseContext {
    PoseKind kind = PoseKind::Idle;
    float time = 0;  // seconds in the state
};

// The matrix multiplied after the object's local matrix (about its own pivot).
Mat4 PoseOffset(const PoseContext& pose, const GameObject& object, bool isAnimatedRoot);
bool IsLeg(std::string_view name);
bool IsCanopy(std::string_view name);
// How far an umbrella is spread, from 0 (folded) to 1 (open), for the pose's kind and time.
float UmbrellaSpread(const PoseContext& pose);
bool IsRightSide(std::string_view name);

}  // namespace platform::render
