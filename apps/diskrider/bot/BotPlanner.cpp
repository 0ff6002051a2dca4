#include "BotPlanner.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bot {
namespace {

using platform::Vec3;

constexpr float kBrokenDisk = 100.0f;
constexpr float kRailUnsupported = 60.0f;
constexpr float kRailRammed = 80.0f;
constexpr float kBlockMissed = 2.0f;
constexpr float kStillness = 0.01f;
// A disk rests on a rail when its underside is this close above (or below) the rail's top.
constexpr float kRestAbove = 0.25f;
constexpr float kRestBelow = 0.08f;
// Margins that keep a stack clear of a gate rather than grazing it.
constexpr float kGateMargin = 0.08f;

bool OverlapX(const Box& a, const Box& b, float margin = 0) {
    return a.min.x < b.max.x + margin && b.min.x < a.max.x + margin;
}
bool OverlapY(const Box& a, const Box& b, float margin = 0) {
    return a.min.y < b.max.y + margin && b.min.y < a.max.y + margin;
}

platform::Quat ArmRotation(const ArmView& arm, float angle) {
    return arm.parentRotation * platform::EulerToQuat({arm.localEuler.x, arm.localEuler.y, angle});
}

void TurnArm(const ArmView& arm, float angle, std::vector<Box>& out) {
    const platform::Quat turn = ArmRotation(arm, angle) * glm::inverse(ArmRotation(arm, arm.localEuler.z));
    for (const auto& corners : arm.disks) {
        std::vector<Vec3> turned;
        turned.reserve(corners.size());
        for (const Vec3& corner : corners) turned.push_back(arm.pivot + turn * (corner - arm.pivot));
        out.push_back(BoundsOf(turned));
    }
}

float RailCost(const std::vector<Box>& stack, const Box& rail) {
    float best = std::numeric_limits<float>::max();
    float cost = 0;
    for (const Box& disk : stack) {
        if (!OverlapX(disk, rail)) continue;
        const float gap = disk.min.y - rail.max.y;
        if (gap >= -kRestBelow && gap <= kRestAbove) best = std::min(best, std::abs(gap - 0.05f));
        else if (OverlapY(disk, rail)) cost += kRailRammed;  // it would strike the rail's side
    }
    return cost + (best == std::numeric_limits<float>::max() ? kRailUnsupported : best * 10.0f);
}

}  // namespace

std::vector<Box> BotPlanner::StackAt(const BotView& view, float angle) {
    std::vector<Box> stack;
    TurnArm(view.left, angle, stack);
    TurnArm(view.right, angle, stack);
    return stack;
}

float BotPlanner::Cost(const BotView& view, const std::vector<const Obstacle*>& pieces, float angle) {
    const std::vector<Box> stack = StackAt(view, angle);
    float cost = kStillness * std::abs(angle - view.armAngle);
    for (const Obstacle* piece : pieces) {
        switch (piece->kind) {
            case Obstacle::Kind::Gate:
                for (const Box& disk : stack)
                    if (OverlapX(disk, piece->box, kGateMargin) && OverlapY(disk, piece->box, kGateMargin))
                        cost += kBrokenDisk;
                break;
            case Obstacle::Kind::Rail:
                cost += RailCost(stack, piece->box);
                break;
            case Obstacle::Kind::Block: {
                bool hit = false;
                for (const Box& disk : stack) hit = hit || (OverlapX(disk, piece->box) && OverlapY(disk, piece->box));
                if (!hit) cost += kBlockMissed;
                break;
            }
        }
    }
    return cost;
}

float BotPlanner::ChooseAngle(const BotView& view) {
    if (view.CarriedDisks() == 0) return std::clamp(std::round(view.armAngle), 0.0f, 90.0f);
    const float z = view.runnerPosition.z;
    const float ahead = std::max(kNearAhead, view.runnerVelocity.z * kNearSeconds);

    // The pieces beside the runner now; when there are none, the next one ahead, to get ready for it.
    std::vector<const Obstacle*> pieces;
    for (const Obstacle& piece : view.obstacles)
        if (piece.box.max.z >= z - 1.0f && piece.box.min.z <= z + ahead) pieces.push_back(&piece);
    if (pieces.empty()) {
        float next = std::numeric_limits<float>::max();
        for (const Obstacle& piece : view.obstacles)
            if (piece.box.min.z > z && piece.box.min.z < z + kReadyAhead) next = std::min(next, piece.box.min.z);
        for (const Obstacle& piece : view.obstacles)
            if (piece.box.min.z >= next && piece.box.min.z <= next + 1.0f) pieces.push_back(&piece);
    }

    float bestAngle = std::clamp(std::round(view.armAngle), 0.0f, 90.0f);
    float bestCost = Cost(view, pieces, bestAngle);
    for (int angle = 0; angle <= 90; ++angle) {
        const float cost = Cost(view, pieces, static_cast<float>(angle));
        if (cost < bestCost) {
            bestCost = cost;
            bestAngle = static_cast<float>(angle);
        }
    }
    return bestAngle;
}

}  // namespace bot
