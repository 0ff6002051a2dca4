#pragma once

#include <optional>
#include <vector>

#include "Dialogs/DialogId.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"

namespace platform {
class Engine;
}

namespace bot {

// An axis-aligned box in world space.
struct Box {
    platform::Vec3 min{0};
    platform::Vec3 max{0};
};

// One arm as the bot sees it: where it turns, how it is turned, and the boxes of the disks it carries.
struct ArmView {
    platform::Vec3 pivot{0};
    // The arm's parent's world rotation and the arm's own local Euler angles: enough to turn the stack
    // to any other tilt.
    platform::Quat parentRotation{1, 0, 0, 0};
    platform::Vec3 localEuler{0};
    // The eight world corners of each carried disk's collider.
    std::vector<std::vector<platform::Vec3>> disks;
};

// What the course holds that the stack must dodge, ride or hit.
struct Obstacle {
    enum class Kind { Gate, Rail, Block };
    Kind kind = Kind::Gate;
    Box box;
};

// The game's state for one frame, read from the scene the way the state dump reads it: the run flags,
// the open dialogs, the runner, its arms and stacks, and the tagged course pieces.
struct BotView {
    bool playing = false;
    bool gameOver = false;
    std::optional<Kelvra::Dialogs::DialogId> currentDialog;
    bool hasRunner = false;
    platform::Vec3 runnerPosition{0};
    platform::Vec3 runnerVelocity{0};
    // The tilt applied to both arms, in degrees (0 level, 90 straight up).
    float armAngle = 0;
    ArmView left;
    ArmView right;
    std::vector<Obstacle> obstacles;
    // Where the run starts and where the goal block stands, along z; the goal is absent without one.
    std::optional<float> goalZ;

    int CarriedDisks() const { return static_cast<int>(left.disks.size() + right.disks.size()); }
};

BotView ReadBotView(platform::Engine& engine);

// The box around a set of points.
Box BoundsOf(const std::vector<platform::Vec3>& points);
// The eight corners of an object's box collider in world space.
std::vector<platform::Vec3> ColliderCorners(const platform::Transform& transform, platform::Vec3 center,
                                            platform::Vec3 size);

}  // namespace bot
