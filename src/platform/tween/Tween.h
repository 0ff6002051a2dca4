#pragma once

#include <functional>

#include "platform/core/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenHandle.h"

namespace platform {

class Object;
class GameObject;
class Component;
class Transform;
class CanvasGroup;

// Tweens on the current tween system. Each reads its start on its first update, eases with out-quad
// unless told otherwise and ends with its target. Without a tween system they log and do nothing.

TweenHandle DoMove(Transform& transform, Vec3 to, float seconds);
TweenHandle DoMove(GameObject& object, Vec3 to, float seconds);
TweenHandle DoMoveX(Transform& transform, float to, float seconds);
TweenHandle DoMoveX(GameObject& object, float to, float seconds);
TweenHandle DoMoveY(Transform& transform, float to, float seconds);
TweenHandle DoMoveY(GameObject& object, float to, float seconds);
TweenHandle DoMoveZ(Transform& transform, float to, float seconds);
TweenHandle DoMoveZ(GameObject& object, float to, float seconds);

TweenHandle DoLocalMove(Transform& transform, Vec3 to, float seconds);
TweenHandle DoLocalMove(GameObject& object, Vec3 to, float seconds);
TweenHandle DoLocalMoveX(Transform& transform, float to, float seconds);
TweenHandle DoLocalMoveX(GameObject& object, float to, float seconds);
TweenHandle DoLocalMoveY(Transform& transform, float to, float seconds);
TweenHandle DoLocalMoveY(GameObject& object, float to, float seconds);
TweenHandle DoLocalMoveZ(Transform& transform, float to, float seconds);
TweenHandle DoLocalMoveZ(GameObject& object, float to, float seconds);

// To Euler angles in degrees, by the shortest turn from the start rotation.
TweenHandle DoRotate(Transform& transform, Vec3 euler, float seconds);
TweenHandle DoRotate(GameObject& object, Vec3 euler, float seconds);
TweenHandle DoLocalRotate(Transform& transform, Vec3 euler, float seconds);
TweenHandle DoLocalRotate(GameObject& object, Vec3 euler, float seconds);

TweenHandle DoFade(CanvasGroup& group, float to, float seconds);

// Any float reached through a getter and a setter; the tween ends with its owner.
TweenHandle DoFloat(Component& owner, std::function<float()> get, std::function<void(float)> set, float to,
                    float seconds);

// Ends every tween whose target this is (an object for moves and turns, the canvas group for fades,
// the owner for float values), without completing them. Returns how many ended.
int KillTweens(const Object& target);
int KillTweens(const Transform& transform);

}  // namespace platform
