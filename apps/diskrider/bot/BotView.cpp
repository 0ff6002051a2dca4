/*
 * Takes the snapshot of the game that the bot plans from. ReadBotView gathers the run's flags, the
 * current dialog, the runner's motion, both arms and the obstacles. Colliders all pass through
 * ColliderCorners, but disks keep their eight corners so the planner can turn them about the arm's
 * pivot, while obstacles are reduced to upright boxes by BoundsOf. Whatever is absent from the
 * scene leaves its part of the view at the default.
 */
#include "BotView.h"

#include <algorithm>
#include <string_view>

#include "AppUtil.h"
#include "Controller/PlayerController.h"
#include "Manager/BlockManager.h"
#include "Manager/DialogManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"

namespace bot {
namespace {

using platform::Vec3;

// The tags of the course pieces the stack reacts to.
constexpr std::string_view kGateTag = "Gate";
constexpr std::string_view kRailTags[] = {"LeftRail", "RightRail"};
constexpr std::string_view kGoalBlockTag = "GoalBlock";
constexpr std::string_view kLeftContainerTag = "DiskContainerLeft";
constexpr std::string_view kRightContainerTag = "DiskContainerRight";

// Adds one box for each enabled box collider, so an object with several colliders gives several
// obstacles.
void AddColliderBoxes(platform::Engine& engine, std::string_view tag, Obstacle::Kind kind,
                      std::vector<Obstacle>& out) {
    for (platform::GameObject* object : engine.FindAllWithTag(tag))
        for (platform::BoxCollider* collider : object->GetComponents<platform::BoxCollider>())
            if (collider->Enabled())
                out.push_back({kind, BoundsOf(ColliderCorners(object->transform(), collider->Center(),
                                                              collider->Size()))});
}

// Without an arm the view stays at its defaults; without a container it has a pivot and rotation
// but no disks.
ArmView ReadArm(platform::GameObject* arm, std::string_view containerTag, platform::Engine& engine) {
    ArmView view;
    if (!arm) return view;
    view.pivot = arm->transform().Position();
    // The z angle is kept raw here, unlike in TiltOf: the planner only builds rotations from it,
    // and 350 and -10 degrees are the same rotation.
    view.localEuler = arm->transform().LocalEulerAngles();
    // The planner rebuilds the arm's rotation as the parent's rotation times new local angles, so
    // the parent's part is stored separately.
    if (platform::GameObject* parent = arm->Parent()) view.parentRotation = parent->transform().Rotation();
    // The disks are found through the container's tag, not by searching under the arm.
    platform::GameObject* container = engine.FindWithTag(containerTag);
    if (!container) return view;
    for (std::size_t i = 0; i < container->ChildCount(); ++i) {
        const platform::GameObject& disk = container->Child(i);
        // Other children of the container, and inactive disks, are not part of the stack.
        if (!disk.ActiveInHierarchy() || !disk.CompareTag("Disk")) continue;
        if (const auto* collider = disk.GetComponent<platform::BoxCollider>())
            view.disks.push_back(ColliderCorners(disk.transform(), collider->Center(), collider->Size()));
    }
    return view;
}

// The tilt of an arm from its local rotation: the z angle, read in (-180, 180].
float TiltOf(const platform::GameObject& arm) {
    // An angle of 350 becomes -10, which puts a planned tilt of 0 ten degrees away instead of 350.
    float z = arm.transform().LocalEulerAngles().z;
    return z > 180.0f ? z - 360.0f : z;
}

}  // namespace

// The smallest axis-aligned box around the points. For a turned collider it is larger than the
// collider itself: a 1 x 1 square turned by 45 degrees gets a box about 1.41 wide.
Box BoundsOf(const std::vector<Vec3>& points) {
    Box box;
    if (points.empty()) return box;
    // Starts from a real point; starting from zero would stretch the box to the origin.
    box.min = box.max = points.front();
    for (const Vec3& p : points) {
        box.min = glm::min(box.min, p);
        box.max = glm::max(box.max, p);
    }
    return box;
}

std::vector<Vec3> ColliderCorners(const platform::Transform& transform, Vec3 center, Vec3 size) {
    std::vector<Vec3> corners;
    corners.reserve(8);
    const Vec3 half = size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        // Each of the three low bits of i picks the side on one axis: i = 5 (binary 101) gives (+,
        // -, +).
        const Vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        // The offset is applied before the transform, so the object's rotation and scale act on
        // the corner too.
        corners.push_back(transform.TransformPoint(center + half * sign));
    }
    return corners;
}

BotView ReadBotView(platform::Engine& engine) {
    BotView view;
    view.playing = AppUtil::IS_PLAYING;
    view.gameOver = AppUtil::IS_GAMEOVER;
    // With no dialog manager currentDialog keeps its default.
    if (auto* dialogs = Kelvra::Manager::DialogManager::Instance())
        view.currentDialog = dialogs->GetCurrentDialogId();

    auto* runner = engine.FindObjectOfType<Kelvra::Controller::PlayerController>();
    if (runner) {
        view.hasRunner = true;
        platform::GameObject* body = runner->playerParentObject.Get();
        // Position and velocity come from the parent object when one is set, else from the
        // controller's own object.
        if (!body) body = &runner->gameObject();
        view.runnerPosition = body->transform().Position();
        if (const auto* rigidBody = body->GetComponent<platform::RigidBody>())
            view.runnerVelocity = rigidBody->Velocity();
        platform::GameObject* rightArm = runner->RightArmGameObject.Get();
        platform::GameObject* leftArm = runner->LeftArmGameObject.Get();
        // One tilt stands for both arms, as the planner turns them to the same angle; the right
        // arm is preferred and the left is the fallback.
        if (rightArm)
            view.armAngle = TiltOf(*rightArm);
        else if (leftArm)
            view.armAngle = TiltOf(*leftArm);
        view.left = ReadArm(leftArm, kLeftContainerTag, engine);
        view.right = ReadArm(rightArm, kRightContainerTag, engine);
    }

    // Obstacles are read even without a runner, and their order in the list is by kind, not by
    // distance along the course.
    AddColliderBoxes(engine, kGateTag, Obstacle::Kind::Gate, view.obstacles);
    for (std::string_view tag : kRailTags)
        AddColliderBoxes(engine, tag, Obstacle::Kind::Rail, view.obstacles);
    // A block standing in a disk lane pays for the disk that knocks a cube off; a destroyed one is gone.
    for (const auto* block : engine.FindObjectsOfType<Kelvra::Manager::BlockManager>()) {
        if (block->BlockHp() <= 0) continue;
        const platform::GameObject& object = block->gameObject();
        if (const auto* collider = object.GetComponent<platform::BoxCollider>();
            collider && collider->Enabled())
            view.obstacles.push_back(
                {Obstacle::Kind::Block,
                 BoundsOf(ColliderCorners(object.transform(), collider->Center(), collider->Size()))});
    }
    if (platform::GameObject* goal = engine.FindWithTag(kGoalBlockTag))
        view.goalZ = goal->transform().Position().z;
    return view;
}

}  // namespace bot
