/*
 * Maps an animator's state name to a kind of pose, and a pose with its time to an extra matrix for
 * one object. Objects are picked out by parts of their names, in any letter case. Everything is
 * computed from the arguments with no stored state, so the same time gives the same pose.
 */
#include "platform/render/RunnerPose.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <numbers>
#include <string>

#include "platform/core/GameObject.h"

namespace platform::render {
namespace {

constexpr float kStrideHz = 2.4f;
constexpr float kSwingDegrees = 38.0f;
constexpr float kTuckDegrees = -30.0f;
constexpr float kBobHeight = 0.06f;
constexpr float kLeanBackDegrees = -14.0f;
constexpr float kBraceDegrees = 24.0f;
constexpr float kUmbrellaSeconds = 0.3f;
// A folded canopy: narrow across, long along the shaft, and lifted a little in its own space.
constexpr float kFoldedWidth = 0.16f;
constexpr float kFoldedLength = 2.4f;
constexpr float kFoldedLift = 0.35f;

std::string Lower(std::string_view text) {
    std::string out(text);
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Only the text is lowered, so the part must be given in lower case.
bool Contains(std::string_view text, std::string_view part) {
    return Lower(text).find(part) != std::string::npos;
}

}  // namespace

// The first match wins: "RunJump" counts as running, not as air.
PoseKind PoseOf(std::string_view state) {
    if (Contains(state, "run")) return PoseKind::Running;
    if (Contains(state, "air") || Contains(state, "jump")) return PoseKind::Air;
    if (Contains(state, "stop") || Contains(state, "cheer")) return PoseKind::Stopped;
    if (Contains(state, "close")) return PoseKind::UmbrellaClosed;
    if (Contains(state, "open")) return PoseKind::UmbrellaOpen;
    return PoseKind::Idle;
}

bool IsCanopy(std::string_view name) {
    return Contains(name, "canopy");
}

// At 0.15 s both opening and closing give 0.5. Kinds that have nothing to do with the umbrella
// leave it fully spread.
float UmbrellaSpread(const PoseContext& pose) {
    const float progress = std::clamp(pose.time / kUmbrellaSeconds, 0.0f, 1.0f);
    if (pose.kind == PoseKind::UmbrellaOpen) return progress;
    if (pose.kind == PoseKind::UmbrellaClosed) return 1.0f - progress;
    return 1.0f;
}

bool IsLeg(std::string_view name) {
    return Contains(name, "leg");
}

bool IsRightSide(std::string_view name) {
    std::string lower = Lower(name);
    return lower.find("right") != std::string::npos || lower.ends_with("_r") || lower.ends_with(".r");
}

Mat4 PoseOffset(const PoseContext& pose, const GameObject& object, bool isAnimatedRoot) {
    float phase = 2 * std::numbers::pi_v<float> * kStrideHz * pose.time;
    if (isAnimatedRoot) {
        if (pose.kind == PoseKind::Stopped)
            return glm::rotate(Mat4(1), glm::radians(kLeanBackDegrees), Vec3(1, 0, 0));
        if (pose.kind != PoseKind::Running) return Mat4(1);
        // The absolute value gives two bobs per stride cycle, one for each leg's step, and never
        // sinks below the rest height.
        return glm::translate(Mat4(1), Vec3(0, kBobHeight * std::abs(std::sin(phase)), 0));
    }
    if (IsCanopy(object.Name())) {
        // Half folded, the canopy is 0.58 wide and 1.7 long and is lifted by 0.175. The scale
        // applies before the lift, so the lift keeps its size.
        const float folded = 1.0f - UmbrellaSpread(pose);
        const float across = 1.0f + (kFoldedWidth - 1.0f) * folded;
        const float along = 1.0f + (kFoldedLength - 1.0f) * folded;
        return glm::scale(glm::translate(Mat4(1), Vec3(0, kFoldedLift * folded, 0)),
                          Vec3(across, along, across));
    }
    if (!IsLeg(object.Name())) return Mat4(1);
    float degrees = 0;
    if (pose.kind == PoseKind::Running) {
        // Opposite signs keep the legs half a cycle apart: when one is at 38 degrees, the other is
        // at -38.
        float side = IsRightSide(object.Name()) ? -1.0f : 1.0f;
        degrees = side * kSwingDegrees * std::sin(phase);
    } else if (pose.kind == PoseKind::Air) {
        // The right leg tucks to -18 degrees and the other to -30, so they do not move as one. A
        // leg not recognised as right counts as left.
        degrees = kTuckDegrees * (IsRightSide(object.Name()) ? 0.6f : 1.0f);
    } else if (pose.kind == PoseKind::Stopped) {
        degrees = kBraceDegrees * (IsRightSide(object.Name()) ? -0.5f : 1.0f);
    }
    return glm::rotate(Mat4(1), glm::radians(degrees), Vec3(1, 0, 0));
}

}  // namespace platform::render
