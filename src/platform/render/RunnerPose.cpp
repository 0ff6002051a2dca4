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

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

bool Contains(std::string_view text, std::string_view part) {
    return Lower(text).find(part) != std::string::npos;
}

}  // namespace

PoseKind PoseOf(std::string_view state) {
    if (Contains(state, "run")) return PoseKind::Running;
    if (Contains(state, "air") || Contains(state, "jump")) return PoseKind::Air;
    return PoseKind::Idle;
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
        if (pose.kind != PoseKind::Running) return Mat4(1);
        return glm::translate(Mat4(1), Vec3(0, kBobHeight * std::abs(std::sin(phase)), 0));
    }
    if (!IsLeg(object.Name())) return Mat4(1);
    float degrees = 0;
    if (pose.kind == PoseKind::Running) {
        float side = IsRightSide(object.Name()) ? -1.0f : 1.0f;
        degrees = side * kSwingDegrees * std::sin(phase);
    } else if (pose.kind == PoseKind::Air) {
        degrees = kTuckDegrees * (IsRightSide(object.Name()) ? 0.6f : 1.0f);
    }
    return glm::rotate(Mat4(1), glm::radians(degrees), Vec3(1, 0, 0));
}

}  // namespace platform::render
