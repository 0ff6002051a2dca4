#pragma once

// The scene's colliders and bodies mirrored into a Bullet world. Internal to the physics module.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/ObjectMemory.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/detail/PoseSource.h"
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

// The fields the pair rules and the contacts read at every step come first, beside the user pointer's
// target, so they share its cache line.
struct ColliderEntry {
    // Recycled like the components they stand for, so a reload takes the memory of the boxes it replaced.
    static void* operator new(std::size_t size) { return ObjectMemory::Take(size); }
    static void operator delete(void* memory, std::size_t size) noexcept { ObjectMemory::Give(memory, size); }

    ObjectInfo info;
    Role role = Role::None;
    bool participating = false;
    bool reportedBadPose = false;
    BodyEntry* body = nullptr;  // for triggers and body parts
    std::uint64_t id = 0;       // registration order, the key of deterministic contact order
    Handle<BoxCollider> collider;
    Handle<GameObject> owner;         // the collider's own object
    Handle<GameObject> bodyObject;    // its body's object when that is another one
    Handle<RigidBody> bodyComponent;  // its body's component, kept here for the contacts
    BoxPose pose;
    // Static boxes and triggers only.
    float friction = 0;  // as given to Bullet, so the check at each step stays out of Bullet's object
    std::uint32_t nextOnObject = UINT32_MAX;  // the next standalone box of the same object, by index
    std::unique_ptr<btBoxShape> shape;
    std::unique_ptr<btCollisionObject> object;
    PoseSource source;  // the inputs of the last pose computed, so an unmoved box is not recomputed
};

struct BodyEntry {
    // Room for the boxes of most bodies, taken when the body is added, so rebuilding it in play takes none.
    static constexpr std::size_t kReservedBoxes = 8;
    BodyEntry() { boxes.reserve(kReservedBoxes); }
    static void* operator new(std::size_t size) { return ObjectMemory::Take(size); }
    static void operator delete(void* memory, std::size_t size) noexcept { ObjectMemory::Give(memory, size); }

    ObjectInfo info;
    bool kinematic = false;
    bool participating = false;
    bool inWorld = false;
    bool needsRebuild = true;
    bool reportedBadPose = false;
    std::uint32_t settingsRevision = ~0u;
    std::vector<ColliderEntry*> parts;  // compound children, in order
    std::vector<ColliderEntry*> newParts;  // worked out anew at each reattachment, then swapped in
    Handle<RigidBody> body;
    Handle<GameObject> object;
    std::uint64_t id = 0;
    // Declared so that the body goes before its compound and the compound before its boxes.
    std::vector<std::unique_ptr<btBoxShape>> boxes;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigid;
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
    // Whether the object or one below it has a collider or a body.
    static bool HoldsPhysics(const GameObject& object);

    // Before the simulation: attachment, shapes, poses of boxes and kinematic bodies, settings, forces.
    void Prepare();
    void Simulate(float dt);
    // After the simulation: dynamic bodies' poses and velocities back to their objects.
    void WriteBack();

    // The contact rules: at least one body, not the same body, and solid pairs need a moving body.
    static bool ShouldCollide(const btCollisionObject* a, const btCollisionObject* b);
    // The collider behind a Bullet object, or one of its compound children.
    static ColliderEntry* ResolveCollider(const btCollisionObject* object, int childIndex);
    // True when every point on the object names the same collider: a lone box or a body of one box.
    static bool HasOneCollider(const btCollisionObject* object);
    btDispatcher& Dispatcher();
    const btDiscreteDynamicsWorld& World() const { return *world_; }
    // Whether the last step turned a pair away; if not, every manifold belongs to a pair that should collide.
    bool RefusedAPair() const;

private:
    class Filter;
    class RuleDispatcher;

    // Makes Bullet check every pair against the rules again, after what they read has changed.
    void RulesChanged();
    void Reattach();
    // The body a collider on this object belongs to: the nearest on it or above it, if that takes part.
    BodyEntry* FindBody(GameObject& object);
    struct BodyOnObject {
        const GameObject* object = nullptr;
        std::uint64_t id = 0;
        BodyEntry* entry = nullptr;  // null when the body does not take part
    };
    const BodyOnObject* BodyOn(const GameObject& object) const;
    // Fills bodyObjects_ for FindBody, at the start of a reattachment.
    void FindBodyObjects();
    void AddStandalone(ColliderEntry& entry);
    void RemoveStandalone(ColliderEntry& entry);
    void SyncStandalone(ColliderEntry& entry, const BoxCollider& collider);
    // The standalone boxes whose objects moved, or all of them when that is not known.
    void SyncStandaloneBoxes();
    // The objects of standalone boxes report their moves to moves_.
    void WatchStandaloneBoxes();
    void StopWatching();
    // Fills liveColliders_ and liveBodies_; true when one joined or left the simulation or became a trigger
    // or a solid box.
    bool ResolveAll();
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
    std::vector<std::unique_ptr<btBoxShape>> boxesScratch_;  // a body's new boxes while it is rebuilt
    // The components behind colliders_ and bodies_, resolved once per step: nothing in Prepare destroys one.
    std::vector<BoxCollider*> liveColliders_;
    std::vector<RigidBody*> liveBodies_;
    std::uint64_t nextId_ = 1;
    bool dirty_ = true;
    std::uint64_t resolvedState_ = 0;  // the components' state revision when ResolveAll last looked
    PoseChanges moves_;                // reported by the objects of standalone boxes, by box index
    bool lookAtEveryBox_ = true;
    std::uint64_t shapesSeen_ = 0;     // the boxes' shape revision at the last step
    std::vector<BodyOnObject> bodyObjects_;  // the objects that carry bodies, in address order
    GameObject* lastParent_ = nullptr;   // FindBody's last parent within one reattachment, and its body
    BodyEntry* lastParentBody_ = nullptr;
};

// Inline: Bullet asks these for every pair and manifold of every step.

namespace rules {
struct Side {
    bool valid = false;
    bool trigger = false;
    const BodyEntry* body = nullptr;
};

inline Side SideOf(const btCollisionObject* object) {
    const auto* info = static_cast<const ObjectInfo*>(object->getUserPointer());
    if (!info) return {};
    if (info->collider) return {true, info->collider->role == Role::Trigger, info->collider->body};
    if (info->body) return {!info->body->parts.empty(), false, info->body};
    return {};
}
}  // namespace rules

inline bool BulletScene::ShouldCollide(const btCollisionObject* a, const btCollisionObject* b) {
    const rules::Side first = rules::SideOf(a);
    const rules::Side second = rules::SideOf(b);
    if (!first.valid || !second.valid) return false;
    if (!first.body && !second.body) return false;
    if (first.body == second.body) return false;  // colliders of one body never meet each other
    if (first.trigger || second.trigger) return true;
    return (first.body && !first.body->kinematic) || (second.body && !second.body->kinematic);
}

inline ColliderEntry* BulletScene::ResolveCollider(const btCollisionObject* object, int childIndex) {
    const auto* info = static_cast<const ObjectInfo*>(object->getUserPointer());
    if (!info) return nullptr;
    if (info->collider) return info->collider;
    if (!info->body || info->body->parts.empty()) return nullptr;
    const auto& parts = info->body->parts;
    if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < parts.size()) return parts[childIndex];
    return parts.front();
}

inline bool BulletScene::HasOneCollider(const btCollisionObject* object) {
    const auto* info = static_cast<const ObjectInfo*>(object->getUserPointer());
    return info && (info->collider || (info->body && info->body->parts.size() == 1));
}

}  // namespace platform::physics_detail
