#pragma once

// The scene's colliders and bodies mirrored into a Bullet world. Internal to the physics module.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"

namespace platform::physics_detail {

struct BodyEntry;
struct ColliderEntry;

// What a Bullet object stands for; its user pointer points here.
struct ObjectInfo {
    ColliderEntry* collider = nullptr;  // a static box or a trigger, an object of its own
    BodyEntry* body = nullptr;          // a body, whose compound holds its solid colliders
};

enum class Role { None, Static, Trigger, BodyPart };

// A box as it stands: in the world (static boxes, triggers) or in its body's space (body parts).
struct BoxPose {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 halfExtents{0};
    friend bool operator==(const BoxPose&, const BoxPose&) = default;
};

struct ColliderEntry {
    Handle<BoxCollider> collider;
    Handle<GameObject> owner;       // the collider's own object
    Handle<GameObject> bodyObject;  // its body's object when that is another one
    std::uint64_t id = 0;           // registration order, the key of deterministic contact order
    Role role = Role::None;
    BodyEntry* body = nullptr;  // for triggers and body parts
    bool participating = false;
    bool reportedBadPose = false;
    BoxPose pose;
    // Static boxes and triggers only.
    std::unique_ptr<btBoxShape> shape;
    std::unique_ptr<btCollisionObject> object;
    ObjectInfo info;
};

struct BodyEntry {
    Handle<RigidBody> body;
    Handle<GameObject> object;
    std::uint64_t id = 0;
    bool participating = false;
    bool kinematic = false;
    bool inWorld = false;
    bool needsRebuild = true;
    bool reportedBadPose = false;
    std::uint32_t settingsRevision = ~0u;
    std::vector<ColliderEntry*> parts;  // compound children, in order
    // Declared so that the body goes before its compound and the compound before its boxes.
    std::vector<std::unique_ptr<btBoxShape>> boxes;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigid;
    ObjectInfo info;
    Vec3 writtenPosition{0};
    Quat writtenRotation{1, 0, 0, 0};
};

class BulletScene {
public:
    BulletScene();
    ~BulletScene();
    BulletScene(const BulletScene&) = delete;
    BulletScene& operator=(const BulletScene&) = delete;

    void Add(BoxCollider& collider);
    void Add(RigidBody& body);
    void MarkDirty() { dirty_ = true; }

    // Before the simulation: attachment, shapes, poses of boxes and kinematic bodies, settings, forces.
    void Prepare();
    void Simulate(float dt);
    // After the simulation: dynamic bodies' poses and velocities back to their objects.
    void WriteBack();

    // The contact rules: at least one body, not the same body, and solid pairs need a moving body.
    static bool ShouldCollide(const btCollisionObject* a, const btCollisionObject* b);
    // The collider behind a Bullet object, or one of its compound children.
    static ColliderEntry* ResolveCollider(const btCollisionObject* object, int childIndex);
    btDispatcher& Dispatcher();

private:
    class Filter;
    class RuleDispatcher;

    void Reattach();
    BodyEntry* FindBody(GameObject& object);
    void AddStandalone(ColliderEntry& entry);
    void RemoveStandalone(ColliderEntry& entry);
    void SyncStandalone(ColliderEntry& entry);
    void SyncBody(BodyEntry& entry);
    void RebuildBody(BodyEntry& entry);
    void ApplySettings(BodyEntry& entry);
    void ApplyMotion(BodyEntry& entry);
    void RemoveBodyFromWorld(BodyEntry& entry);

    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<RuleDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<Filter> filter_;
    std::unique_ptr<btEmptyShape> emptyShape_;

    std::vector<std::unique_ptr<ColliderEntry>> colliders_;
    std::vector<std::unique_ptr<BodyEntry>> bodies_;
    std::vector<ColliderEntry*> partsScratch_;
    std::uint64_t nextId_ = 1;
    bool dirty_ = true;
};

}  // namespace platform::physics_detail
