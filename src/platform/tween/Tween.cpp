/*
 * Builds tweens and hands them to the current tween system. A public call picks a space and axis,
 * a helper wraps the matching getter and setter in a track with its end value, and Start adds the
 * target and duration and queues it. No value is read or written here; that happens when the
 * system steps. Transform overloads forward to the game object, so both forms record the same
 * target and can be ended together.
 */
#include "platform/tween/Tween.h"

#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/CanvasGroup.h"

namespace platform {
namespace {

using tween_detail::FloatTrack;
using tween_detail::RotationTrack;
using tween_detail::Vec3Track;

// Chooses which pair of transform accessors a track uses, and the name the tween carries in log
// messages.
enum class Space { World, Local };

// The single way into the system for the tweens built here. Without a system it returns a default
// handle, whose id 0 matches no tween, so chained calls such as SetEase still work and do nothing.
TweenHandle Start(const char* what, Object& target, tween_detail::AnyTrack track, float seconds) {
    TweenSystem* system = TweenSystem::Current();
    if (!system) {
        Log::Error("{} tween ignored: no tween system is installed", what);
        return {};
    }
    TweenSystem::Tween tween;
    // The callers pass string literals, so the name stays valid however long the tween runs.
    tween.what = what;
    // This handle decides the tween's life: the system ends the tween once the target is no longer
    // alive, and KillTweens matches against it.
    tween.target = Handle<Object>(&target);
    tween.track = std::move(track);
    // The system turns a negative or NaN duration into 0, which completes on the first update.
    tween.duration = seconds;
    return system->Start(std::move(tween));
}

// The accessors reach the object through a handle; the system checks it is alive before each call.
TweenHandle Move(GameObject& object, Space space, Vec3 to, float seconds) {
    // The lambdas outlive this call, so they capture the handle by value and not the object
    // reference.
    Handle<GameObject> target(object);
    Vec3Track track;
    if (space == Space::World) {
        track.get = [target] { return target->transform().Position(); };
        track.set = [target](Vec3 v) { target->transform().SetPosition(v); };
    } else {
        track.get = [target] { return target->transform().LocalPosition(); };
        track.set = [target](Vec3 v) { target->transform().SetLocalPosition(v); };
    }
    track.to = to;
    return Start(space == Space::World ? "move" : "local move", object, std::move(track), seconds);
}

// The axis indexes the position vector: 0 for x, 1 for y, 2 for z. The track is a single float, so
// the other two components are not part of the tween.
TweenHandle MoveAxis(GameObject& object, Space space, int axis, float to, float seconds) {
    Handle<GameObject> target(object);
    FloatTrack track;
    if (space == Space::World) {
        track.get = [target, axis] { return target->transform().Position()[axis]; };
        track.set = [target, axis](float v) {
            // Reads the position afresh on each write and replaces one component. That lets
            // DoMoveX and DoMoveY run together on one object: if the y tween has just set 3,
            // writing x = 2 keeps that 3, where a position captured at the start would undo it.
            Vec3 position = target->transform().Position();
            position[axis] = v;
            target->transform().SetPosition(position);
        };
    } else {
        track.get = [target, axis] { return target->transform().LocalPosition()[axis]; };
        track.set = [target, axis](float v) {
            Vec3 position = target->transform().LocalPosition();
            position[axis] = v;
            target->transform().SetLocalPosition(position);
        };
    }
    track.to = to;
    return Start(space == Space::World ? "axis move" : "local axis move", object, std::move(track), seconds);
}

// The end is stored as Euler angles while the accessors work in quaternions, so the track bridges
// the two forms when it runs.
TweenHandle Rotate(GameObject& object, Space space, Vec3 euler, float seconds) {
    Handle<GameObject> target(object);
    RotationTrack track;
    if (space == Space::World) {
        track.get = [target] { return target->transform().Rotation(); };
        track.set = [target](Quat q) { target->transform().SetRotation(q); };
    } else {
        track.get = [target] { return target->transform().LocalRotation(); };
        track.set = [target](Quat q) { target->transform().SetLocalRotation(q); };
    }
    track.to = euler;
    return Start(space == Space::World ? "rotate" : "local rotate", object, std::move(track), seconds);
}

}  // namespace

TweenHandle DoMove(GameObject& object, Vec3 to, float seconds) {
    return Move(object, Space::World, to, seconds);
}
// Records the game object as the target, not the transform, as the other Transform overloads below
// do too.
TweenHandle DoMove(Transform& transform, Vec3 to, float seconds) {
    return DoMove(transform.gameObject(), to, seconds);
}
TweenHandle DoMoveX(GameObject& object, float to, float seconds) {
    return MoveAxis(object, Space::World, 0, to, seconds);
}
TweenHandle DoMoveX(Transform& transform, float to, float seconds) {
    return DoMoveX(transform.gameObject(), to, seconds);
}
TweenHandle DoMoveY(GameObject& object, float to, float seconds) {
    return MoveAxis(object, Space::World, 1, to, seconds);
}
TweenHandle DoMoveY(Transform& transform, float to, float seconds) {
    return DoMoveY(transform.gameObject(), to, seconds);
}
TweenHandle DoMoveZ(GameObject& object, float to, float seconds) {
    return MoveAxis(object, Space::World, 2, to, seconds);
}
TweenHandle DoMoveZ(Transform& transform, float to, float seconds) {
    return DoMoveZ(transform.gameObject(), to, seconds);
}

// The local variants differ from the world ones only in the accessors used. A world and a local
// move on one object both write its position, so neither cancels the other and the later write in
// a step wins.
TweenHandle DoLocalMove(GameObject& object, Vec3 to, float seconds) {
    return Move(object, Space::Local, to, seconds);
}
TweenHandle DoLocalMove(Transform& transform, Vec3 to, float seconds) {
    return DoLocalMove(transform.gameObject(), to, seconds);
}
TweenHandle DoLocalMoveX(GameObject& object, float to, float seconds) {
    return MoveAxis(object, Space::Local, 0, to, seconds);
}
TweenHandle DoLocalMoveX(Transform& transform, float to, float seconds) {
    return DoLocalMoveX(transform.gameObject(), to, seconds);
}
TweenHandle DoLocalMoveY(GameObject& object, float to, float seconds) {
    return MoveAxis(object, Space::Local, 1, to, seconds);
}
TweenHandle DoLocalMoveY(Transform& transform, float to, float seconds) {
    return DoLocalMoveY(transform.gameObject(), to, seconds);
}
TweenHandle DoLocalMoveZ(GameObject& object, float to, float seconds) {
    return MoveAxis(object, Space::Local, 2, to, seconds);
}
TweenHandle DoLocalMoveZ(Transform& transform, float to, float seconds) {
    return DoLocalMoveZ(transform.gameObject(), to, seconds);
}

TweenHandle DoRotate(GameObject& object, Vec3 euler, float seconds) {
    return Rotate(object, Space::World, euler, seconds);
}
TweenHandle DoRotate(Transform& transform, Vec3 euler, float seconds) {
    return DoRotate(transform.gameObject(), euler, seconds);
}
TweenHandle DoLocalRotate(GameObject& object, Vec3 euler, float seconds) {
    return Rotate(object, Space::Local, euler, seconds);
}
TweenHandle DoLocalRotate(Transform& transform, Vec3 euler, float seconds) {
    return DoLocalRotate(transform.gameObject(), euler, seconds);
}

// The target is the canvas group itself, so killing the tweens of its game object leaves the fade
// running; pass the group to KillTweens instead.
TweenHandle DoFade(CanvasGroup& group, float to, float seconds) {
    Handle<CanvasGroup> target(group);
    FloatTrack track;
    track.get = [target] { return target->Alpha(); };
    track.set = [target](float alpha) { target->SetAlpha(alpha); };
    track.to = to;
    return Start("fade", group, std::move(track), seconds);
}

// The owner only sets the tween's lifetime and its KillTweens key. It is not passed to the
// accessors, so whatever they capture must stay valid for as long as the owner lives.
TweenHandle DoFloat(Component& owner, std::function<float()> get, std::function<void(float)> set, float to,
                    float seconds) {
    // Calling an empty std::function throws, so the request is refused here, where the log can
    // still name the object.
    if (!get || !set) {
        Log::Error("float tween on '{}' ignored: it needs both a getter and a setter",
                   owner.gameObject().Path());
        return {};
    }
    FloatTrack track;
    track.get = std::move(get);
    track.set = std::move(set);
    track.to = to;
    return Start("float", owner, std::move(track), seconds);
}

// Returns 0 when there is no system. Matching tweens are only marked as ended; the system frees
// their slots at the end of a step.
int KillTweens(const Object& target) {
    TweenSystem* system = TweenSystem::Current();
    return system ? system->KillTweensOf(target) : 0;
}

// Moves and turns are recorded against the game object, so the transform is exchanged for it.
// Fades and float tweens have other targets and keep running.
int KillTweens(const Transform& transform) {
    return KillTweens(transform.gameObject());
}

}  // namespace platform
