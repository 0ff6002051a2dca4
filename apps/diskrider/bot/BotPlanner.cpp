#include "BotPlanner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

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
constexpr float kRestGap = 0.05f;
// Margins that keep a stack clear of a gate rather than grazing it.
constexpr float kGateMargin = 0.08f;
// How far the carried disks reach ahead of the runner's centre.
constexpr float kStackFront = 0.6f;

// The lowest and highest point of a convex shape (given by its corners) inside the slab x0 <= x <= x1,
// in the course's cross-section; nothing when the shape lies beside the slab. A convex shape's extremes
// in a slab lie on its corners or where its edges cross the slab's sides, so every pair of corners is
// tried.
std::optional<std::pair<float, float>> HeightsInSlab(const std::vector<Vec3>& corners, float x0, float x1) {
    float low = std::numeric_limits<float>::max();
    float high = std::numeric_limits<float>::lowest();
    auto take = [&](float y) {
        low = std::min(low, y);
        high = std::max(high, y);
    };
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Vec3& a = corners[i];
        if (a.x >= x0 && a.x <= x1) take(a.y);
        for (std::size_t j = i + 1; j < corners.size(); ++j) {
            const Vec3& b = corners[j];
            if (a.x == b.x) continue;
            for (float side : {x0, x1}) {
                const float t = (side - a.x) / (b.x - a.x);
                if (t > 0 && t < 1) take(a.y + t * (b.y - a.y));
            }
        }
    }
    if (low > high) return std::nullopt;
    return std::make_pair(low, high);
}

bool Touches(const std::vector<Vec3>& disk, const Box& piece, float margin) {
    const auto heights = HeightsInSlab(disk, piece.min.x - margin, piece.max.x + margin);
    return heights && heights->first < piece.max.y + margin && heights->second > piece.min.y - margin;
}

platform::Quat ArmRotation(const ArmView& arm, float angle) {
    return arm.parentRotation * platform::EulerToQuat({arm.localEuler.x, arm.localEuler.y, angle});
}

void TurnArm(const ArmView& arm, float angle, std::vector<std::vector<Vec3>>& out) {
    const platform::Quat turn = ArmRotation(arm, angle) * glm::inverse(ArmRotation(arm, arm.localEuler.z));
    for (const auto& corners : arm.disks) {
        std::vector<Vec3> turned;
        turned.reserve(corners.size());
        for (const Vec3& corner : corners) turned.push_back(arm.pivot + turn * (corner - arm.pivot));
        out.push_back(std::move(turned));
    }
}

float RailCost(const std::vector<std::vector<Vec3>>& stack, const Box& rail) {
    float best = std::numeric_limits<float>::max();
    float cost = 0;
    for (const auto& disk : stack) {
        const auto heights = HeightsInSlab(disk, rail.min.x, rail.max.x);
        if (!heights) continue;
        const float gap = heights->first - rail.max.y;
        if (gap >= -kRestBelow && gap <= kRestAbove) best = std::min(best, std::abs(gap - kRestGap));
        else if (heights->first < rail.max.y && heights->second > rail.min.y) cost += kRailRammed;
    }
    return cost + (best == std::numeric_limits<float>::max() ? kRailUnsupported : best * 10.0f);
}

}  // namespace

std::vector<std::vector<Vec3>> BotPlanner::StackAt(const BotView& view, float angle) {
    std::vector<std::vector<Vec3>> stack;
    TurnArm(view.left, angle, stack);
    TurnArm(view.right, angle, stack);
    return stack;
}

float BotPlanner::Cost(const BotView& view, const std::vector<const Obstacle*>& pieces, float angle) {
    const std::vector<std::vector<Vec3>> stack = StackAt(view, angle);
    float cost = kStillness * std::abs(angle - view.armAngle);
    for (const Obstacle* piece : pieces) {
        switch (piece->kind) {
            case Obstacle::Kind::Gate:
                for (const auto& disk : stack)
                    if (Touches(disk, piece->box, kGateMargin)) cost += kBrokenDisk;
                break;
            case Obstacle::Kind::Rail:
                cost += RailCost(stack, piece->box);
                break;
            case Obstacle::Kind::Block: {
                bool hit = false;
                for (const auto& disk : stack) hit = hit || Touches(disk, piece->box, 0);
                if (!hit) cost += kBlockMissed;
                break;
            }
        }
    }
    return cost;
}

std::optional<float> BotPlanner::ChooseAngle(const BotView& view) {
    if (view.CarriedDisks() == 0) return std::nullopt;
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

    // On the rails the stack rests where it is: turning the arms under a disk that lies on a rail would
    // lever the runner down off it.
    const bool onRails = std::any_of(pieces.begin(), pieces.end(), [z](const Obstacle* piece) {
        return piece->kind == Obstacle::Kind::Rail && piece->box.min.z <= z + kStackFront;
    });
    if (onRails) return std::nullopt;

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
