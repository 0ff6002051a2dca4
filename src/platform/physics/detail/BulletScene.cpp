// How the scene's changes reach Bullet. Nothing tells this bridge what changed; at every step it looks,
// as cheaply as it can, and redoes only what changed:
// - Who takes part (an enabled collider or a body on an active object, not being destroyed) and which
//   colliders are triggers are checked for every entry at every step (ResolveAll). A change there, or a
//   structure notice from the engine (a reparenting, an activation), marks the attachment dirty, and
//   Reattach works out again each collider's role and body and each body's compound.
// - A body's settings carry a revision that each setter bumps; a different revision applies them again,
//   and a switch between kinematic and dynamic rebuilds the body.
// - A static box or trigger keeps the inputs of its last pose (PoseSource): its centre, size and the
//   change notices (revisions) of the transforms above it; unchanged inputs skip the matrix work. A
//   body's parts are compared with their last pose and a new size rebuilds the compound.
// - Bullet asks about every pair at every step; once every pair has passed the rules and no rule has
//   changed since (rulesHold), the answer is known without asking again.

#include "platform/physics/detail/BulletScene.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/detail/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform::physics_detail {
namespace {

constexpr std::size_t kPartsReserved = 16;
constexpr std::uint32_t kNoEntry = UINT32_MAX;

// Bullet's broadphase groups carry the first of the pair rules, at least one side of a body, so the pairs
// its tree search finds between two objects of no body (a turning coin over a floor) are turned away
// from what Bullet holds at hand, without reading either object's entry.
constexpr int kOfNoBody = 1 << 6;
constexpr int kOfABody = 1 << 7;
bool GroupsMeet(const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
    return (a->m_collisionFilterGroup & b->m_collisionFilterMask) && (b->m_collisionFilterGroup & a->m_collisionFilterMask);
}

// A static box or a trigger: a Bullet object of its own, placed by the scene.
bool IsStandalone(Role role) { return role == Role::Static || role == Role::Trigger; }

// Takes part in the simulation: the one rule for colliders and for bodies.
bool TakesPart(const BoxCollider* collider) {
    return collider && collider->IsActiveAndEnabled() && !collider->IsBeingDestroyed();
}
bool TakesPart(const RigidBody* body) {
    return body && body->gameObject().ActiveInHierarchy() && !body->IsBeingDestroyed();
}

// The transform keeps its world matrix, rotation and scale until something above or at it moves, so
// boxes under one parent (the disks of a stack) share the parent's work.
BoxPose WorldBox(const BoxCollider& collider) {
    const Transform& transform = collider.transform();
    const Mat4& matrix = transform.LocalToWorld();
    BoxPose pose;
    pose.position = Vec3(matrix * Vec4(collider.Center(), 1.0f));
    pose.rotation = transform.Rotation();
    // A zero scale would make a degenerate box; keep it a tiny box instead.
    pose.halfExtents = glm::max(glm::abs(collider.Size() * transform.LossyScale()) * 0.5f,
                                Vec3(BoxCollider::kMinimumSize * 0.5f));
    return pose;
}

BoxPose PartPose(const BoxCollider& collider, const Vec3& bodyPosition, const Quat& bodyRotation) {
    const BoxPose world = WorldBox(collider);
    const Quat inverse = glm::conjugate(bodyRotation);
    return {inverse * (world.position - bodyPosition), glm::normalize(inverse * world.rotation),
            world.halfExtents};
}

using platform::IsFinite;
bool IsFinite(const BoxPose& pose) {
    return platform::IsFinite(pose.position) && platform::IsFinite(pose.rotation) &&
           platform::IsFinite(pose.halfExtents);
}

std::unique_ptr<btBoxShape> MakeBox(const Vec3& halfExtents) {
    // Bullet shrinks the collision margin of small boxes itself, so their surface stays exact.
    return std::make_unique<btBoxShape>(ToBullet(halfExtents));
}

// Bullet damps by v *= (1 - d)^dt; this gives v *= 1 - drag * dt per fixed step.
float DampingFor(float drag) {
    const float dt = Time::kFixedDeltaTime;
    const float keep = 1.0f - drag * dt;
    if (keep <= 0.0f) return 1.0f;
    return 1.0f - std::pow(keep, 1.0f / dt);
}

// Bullet keeps one friction per collision object, so a body of several boxes takes the lowest.
float BodyFriction(const BodyEntry& entry) {
    float friction = BoxCollider::kDefaultFriction;
    bool first = true;
    for (const ColliderEntry* part : entry.parts) {
        const BoxCollider* collider = part->collider.Get();
        if (!collider) continue;
        friction = first ? collider->Friction() : std::min(friction, collider->Friction());
        first = false;
    }
    return friction;
}

btVector3 Factors(int constraints, int xBit, int yBit, int zBit) {
    return {(constraints & xBit) ? 0.0f : 1.0f, (constraints & yBit) ? 0.0f : 1.0f,
            (constraints & zBit) ? 0.0f : 1.0f};
}

}  // namespace

class BulletScene::Filter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        return GroupsMeet(a, b) && ShouldCollide(static_cast<const btCollisionObject*>(a->m_clientObject),
                             static_cast<const btCollisionObject*>(b->m_clientObject));
    }
};

// Bullet asks about every pair it holds at every step. A pair enters its pair cache only past the same
// rules (Filter), so once every pair has passed and no rule has changed since, the answer is known.
class BulletScene::RuleDispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (rulesHold) return true;
        const bool collide = ShouldCollide(a, b);
        if (!collide) ++refused;
        return collide;
    }
    bool rulesHold = false;   // every pair held passed the rules as they are now
    std::size_t refused = 0;  // pairs turned away during the last step
};

namespace {

// Bullet's default pools of 4096 contact manifolds and pair algorithms fill 4.5 MB at start-up; a run
// touches far fewer, and Bullet allocates past a full pool by itself.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

}  // namespace

BulletScene::BulletScene()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>(PoolSizes())),
      dispatcher_(std::make_unique<RuleDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       configuration_.get())),
      filter_(std::make_unique<Filter>()),
      emptyShape_(std::make_unique<btEmptyShape>()) {
    world_->setGravity(btVector3(0, PhysicsWorld::kGravity, 0));
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Only moving objects get their bounding boxes refreshed at each step; a static box or trigger is
    // refreshed when it is put in place (AddStandalone, SyncStandalone).
    world_->setForceUpdateAllAabbs(false);
    boxesScratch_.reserve(BodyEntry::kReservedBoxes);
}

BulletScene::~BulletScene() {
    StopWatching();
    // Bullet's world reaches into its objects when it goes, so they leave it first.
    for (auto& collider : colliders_) RemoveStandalone(*collider);
    for (auto& body : bodies_) RemoveBodyFromWorld(*body);
    colliders_.clear();
    bodies_.clear();
    world_.reset();
}

void BulletScene::Add(BoxCollider& collider) {
    auto entry = std::make_unique<ColliderEntry>();
    entry->collider = Handle<BoxCollider>(collider);
    entry->owner = Handle<GameObject>(collider.gameObject());
    entry->id = nextId_++;
    entry->info.collider = entry.get();
    colliders_.push_back(std::move(entry));
    // Room for every box's report of a move, so a step's reports take no memory.
    moves_.tokens.reserve(colliders_.size());
    dirty_ = true;
}

void BulletScene::Add(RigidBody& body) {
    // A body found through a collider before its own notice came is known already.
    for (const auto& known : bodies_)
        if (known->body.Get() == &body) return;
    auto entry = std::make_unique<BodyEntry>();
    entry->body = Handle<RigidBody>(body);
    entry->object = Handle<GameObject>(body.gameObject());
    entry->id = nextId_++;
    entry->info.body = entry.get();
    entry->participating = TakesPart(&body);
    // Room for the parts of a body of several boxes, so reattaching it takes no memory.
    entry->parts.reserve(kPartsReserved);
    entry->newParts.reserve(kPartsReserved);
    bodies_.push_back(std::move(entry));
    bodyObjects_.reserve(bodies_.size());
    dirty_ = true;
}

bool BulletScene::HoldsPhysics(const GameObject& object) {
    for (const auto& component : object.Components())
        if (dynamic_cast<const BoxCollider*>(component.get()) || dynamic_cast<const RigidBody*>(component.get()))
            return true;
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        if (HoldsPhysics(object.Child(i))) return true;
    return false;
}

BodyEntry* BulletScene::FindBody(GameObject& object) {
    if (const BodyOnObject* own = BodyOn(object)) return own->entry;
    GameObject* parent = object.Parent();
    if (!parent) return nullptr;
    // Colliders come in runs under one parent (the disks of a stack, the coins of a stage), so the
    // body above the last parent is kept through one pass.
    if (parent != lastParent_) {
        lastParent_ = parent;
        lastParentBody_ = nullptr;
        for (GameObject* at = parent; at; at = at->Parent()) {
            if (const BodyOnObject* found = BodyOn(*at)) {
                lastParentBody_ = found->entry;
                break;
            }
        }
    }
    return lastParentBody_;
}

const BulletScene::BodyOnObject* BulletScene::BodyOn(const GameObject& object) const {
    const auto at = std::lower_bound(bodyObjects_.begin(), bodyObjects_.end(), &object,
                                     [](const BodyOnObject& known, const GameObject* key) { return known.object < key; });
    return at != bodyObjects_.end() && at->object == &object ? &*at : nullptr;
}

void BulletScene::FindBodyObjects() {
    // Every body on an active object has been announced (the engine tells a new world of the
    // components it already has), so the known bodies are all a collider can belong to.
    bodyObjects_.clear();
    for (auto& entry : bodies_)
        if (GameObject* object = entry->object.Get();
            object && entry->body.IsAlive() && !entry->body->IsComponentBeingDestroyed())
            bodyObjects_.push_back({object, entry->id, entry->participating ? entry.get() : nullptr});
    // The first body of an object, as a look among its components finds it.
    std::sort(bodyObjects_.begin(), bodyObjects_.end(), [](const BodyOnObject& a, const BodyOnObject& b) {
        return a.object != b.object ? a.object < b.object : a.id < b.id;
    });
    lastParent_ = nullptr;
}

void BulletScene::RulesChanged() {
    dispatcher_->rulesHold = false;
}

void BulletScene::Reattach() {
    dirty_ = false;
    RulesChanged();  // roles, bodies and parts are assigned anew
    StopWatching();  // which boxes stand alone, and where they are listed, is worked out anew
    for (auto& entry : bodies_) entry->participating = TakesPart(entry->body.Get());
    FindBodyObjects();
    for (auto& entry : colliders_) {
        BoxCollider* collider = entry->collider.Get();
        const bool participating = TakesPart(collider);
        BodyEntry* body = participating ? FindBody(collider->gameObject()) : nullptr;
        Role role = Role::None;
        if (participating)
            role = collider->IsTrigger() ? Role::Trigger : body ? Role::BodyPart : Role::Static;
        const bool standaloneBefore = IsStandalone(entry->role);
        // A new role or body changes which pairs count, so the box re-enters the broadphase.
        if (standaloneBefore && (role != entry->role || body != entry->body)) RemoveStandalone(*entry);
        entry->participating = participating;
        entry->role = role;
        entry->body = body;
        entry->bodyComponent = body ? body->body : Handle<RigidBody>();
        entry->bodyObject.Reset();
        if (body && body->object.Get() != &collider->gameObject()) entry->bodyObject = body->object;
        if (IsStandalone(role) && !entry->object) AddStandalone(*entry);
    }
    // Each body's parts in one pass over the colliders, in their order; only bodies that take part have any.
    for (auto& entry : bodies_) entry->newParts.clear();
    for (auto& collider : colliders_)
        if (collider->role == Role::BodyPart) collider->body->newParts.push_back(collider.get());
    for (auto& entry : bodies_) {
        if (entry->newParts != entry->parts || entry->participating != entry->inWorld) {
            std::swap(entry->parts, entry->newParts);
            entry->needsRebuild = true;
        }
        if (!entry->participating) RemoveBodyFromWorld(*entry);
    }
    std::erase_if(colliders_, [](const auto& entry) { return !entry->collider.IsAlive(); });
    std::erase_if(bodies_, [](const auto& entry) { return !entry->body.IsAlive(); });
    WatchStandaloneBoxes();
}

void BulletScene::StopWatching() {
    for (auto& entry : colliders_) {
        GameObject* owner = entry->owner.Get();
        if (owner && owner->transform().Watcher() == &moves_) owner->transform().Watch(nullptr, 0);
    }
}

void BulletScene::WatchStandaloneBoxes() {
    // Each standalone box's object reports its moves under the index of its box, and the boxes of one
    // object are chained from the last one listed.
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        ColliderEntry& entry = *colliders_[i];
        entry.nextOnObject = kNoEntry;
        if (!IsStandalone(entry.role)) continue;
        Transform& transform = entry.collider->transform();
        if (transform.Watcher() == &moves_) entry.nextOnObject = transform.WatchToken();
        transform.Watch(&moves_, static_cast<std::uint32_t>(i));
    }
    // The indices are new, so what was reported before means nothing; the next step looks at every box.
    moves_.tokens.clear();
    moves_.overflowed = false;
    lookAtEveryBox_ = true;
}

void BulletScene::AddStandalone(ColliderEntry& entry) {
    BoxPose pose = WorldBox(*entry.collider.Get());
    if (!IsFinite(pose)) {
        Log::Error("physics: the box of '{}' has a pose that is not finite; it waits at the origin",
                   entry.collider->gameObject().Path());
        entry.reportedBadPose = true;
        pose = BoxPose{Vec3(0), Quat(1, 0, 0, 0), Vec3(BoxCollider::kMinimumSize * 0.5f)};
    }
    entry.pose = pose;
    entry.source.Forget();
    entry.shape = MakeBox(pose.halfExtents);
    entry.object = std::make_unique<btCollisionObject>();
    entry.object->setCollisionShape(entry.shape.get());
    entry.object->setWorldTransform(ToBullet(pose.position, pose.rotation));
    entry.friction = entry.collider->Friction();
    entry.object->setFriction(entry.friction);
    entry.object->setUserPointer(&entry.info);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (entry.role == Role::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    entry.object->setCollisionFlags(flags);
    // Asleep, so the step leaves its bounding box alone; the bodies never sleep, so its pairs with
    // them are still found and solved.
    entry.object->setActivationState(ISLAND_SLEEPING);
    world_->addCollisionObject(entry.object.get(), entry.body ? kOfABody : kOfNoBody,
                               entry.body ? kOfNoBody | kOfABody : kOfABody);
}

void BulletScene::RemoveStandalone(ColliderEntry& entry) {
    if (!entry.object) return;
    world_->removeCollisionObject(entry.object.get());
    entry.object.reset();
    entry.shape.reset();
}

void BulletScene::SyncStandalone(ColliderEntry& entry, const BoxCollider& collider) {
    if (entry.friction != collider.Friction()) {
        entry.friction = collider.Friction();
        entry.object->setFriction(entry.friction);
    }
    // The same inputs give the same pose, whose outcome was settled when it was last computed.
    if (!entry.source.Update(collider)) return;
    const BoxPose pose = WorldBox(collider);
    if (!IsFinite(pose)) {
        if (!entry.reportedBadPose)
            Log::Error("physics: the box of '{}' has a pose that is not finite; its last good pose is kept",
                       collider.gameObject().Path());
        entry.reportedBadPose = true;
        return;
    }
    entry.reportedBadPose = false;
    if (pose == entry.pose) return;
    if (pose.halfExtents != entry.pose.halfExtents) {
        RemoveStandalone(entry);
        AddStandalone(entry);
        return;
    }
    entry.pose = pose;
    entry.object->setWorldTransform(ToBullet(pose.position, pose.rotation));
    world_->updateSingleAabb(entry.object.get());
}

void BulletScene::RemoveBodyFromWorld(BodyEntry& entry) {
    if (!entry.inWorld) return;
    world_->removeRigidBody(entry.rigid.get());
    entry.inWorld = false;
    entry.needsRebuild = true;
}

void BulletScene::RebuildBody(BodyEntry& entry) {
    RulesChanged();  // the body may become kinematic
    RemoveBodyFromWorld(entry);
    entry.needsRebuild = false;
    RigidBody* body = entry.body.Get();
    if (!entry.participating || !body) return;
    if (entry.parts.empty() && body->IsKinematic()) {
        // Nothing of it collides and it goes where its object is put: Bullet need not know it.
        entry.kinematic = true;
        entry.settingsRevision = body->SettingsRevision();
        return;
    }
    Transform& transform = body->transform();
    Vec3 position = transform.Position();
    Quat rotation = transform.Rotation();
    if (!IsFinite(position) || !IsFinite(rotation)) {
        Log::Error("physics: the body of '{}' has a pose that is not finite; its last good pose is used",
                   body->gameObject().Path());
        position = entry.writtenPosition;
        rotation = entry.writtenRotation;
        transform.SetPosition(position);
        transform.SetRotation(rotation);
    }

    // The new boxes gather in the scene's list and then move to the entry's own, once the compound that
    // held the old ones is gone: both lists keep their room, so a rebuild with no more parts than either
    // has held takes no heap memory.
    boxesScratch_.clear();
    std::unique_ptr<btCompoundShape> compound;
    if (!entry.parts.empty()) {
        compound = std::make_unique<btCompoundShape>(true, static_cast<int>(entry.parts.size()));
        for (ColliderEntry* part : entry.parts) {
            part->pose = PartPose(*part->collider.Get(), position, rotation);
            boxesScratch_.push_back(MakeBox(part->pose.halfExtents));
            compound->addChildShape(ToBullet(part->pose.position, part->pose.rotation),
                                    boxesScratch_.back().get());
        }
    }
    btCollisionShape* shape = compound ? static_cast<btCollisionShape*>(compound.get()) : emptyShape_.get();
    if (!entry.rigid) {
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape, btVector3(0, 0, 0));
        info.m_friction = BoxCollider::kDefaultFriction;
        entry.rigid = std::make_unique<btRigidBody>(info);
        entry.rigid->setUserPointer(&entry.info);
        entry.rigid->setFlags(entry.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        entry.rigid->setActivationState(DISABLE_DEACTIVATION);
        entry.rigid->setLinearVelocity(ToBullet(body->Velocity()));
        entry.rigid->setAngularVelocity(ToBullet(body->AngularVelocity()));
    } else {
        entry.rigid->setCollisionShape(shape);
    }
    // The body left the world above, so the old shapes are no longer referenced.
    entry.compound = std::move(compound);
    entry.boxes.assign(std::make_move_iterator(boxesScratch_.begin()),
                       std::make_move_iterator(boxesScratch_.end()));
    boxesScratch_.clear();
    entry.rigid->setFriction(BodyFriction(entry));

    const btTransform pose = ToBullet(position, rotation);
    entry.rigid->setWorldTransform(pose);
    entry.rigid->setInterpolationWorldTransform(pose);
    entry.writtenPosition = position;
    entry.writtenRotation = rotation;
    entry.rigid->setCollisionFlags(entry.rigid->getCollisionFlags() &
                                   ~btCollisionObject::CF_KINEMATIC_OBJECT);
    ApplySettings(entry);
    world_->addRigidBody(entry.rigid.get(), kOfABody, kOfNoBody | kOfABody);
    entry.inWorld = true;
}

void BulletScene::ApplySettings(BodyEntry& entry) {
    RulesChanged();  // the body may become kinematic
    RigidBody& body = *entry.body.Get();
    body.SanitizeSettings();
    entry.settingsRevision = body.SettingsRevision();
    entry.kinematic = body.IsKinematic();
    btRigidBody& rigid = *entry.rigid;
    if (entry.kinematic) {
        rigid.setCollisionFlags(rigid.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rigid.setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        if (entry.compound) entry.compound->calculateLocalInertia(body.Mass(), inertia);
        rigid.setMassProps(body.Mass(), inertia);
    }
    rigid.updateInertiaTensor();
    // Gravity is a force in Bullet, so it is set after the mass.
    const bool falls = body.UseGravity() && !entry.kinematic;
    rigid.setGravity(btVector3(0, falls ? PhysicsWorld::kGravity : 0.0f, 0));
    rigid.setDamping(DampingFor(body.Drag()), DampingFor(body.AngularDrag()));
    using C = RigidBodyConstraints;
    const int constraints = body.Constraints();
    rigid.setLinearFactor(Factors(constraints, C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ));
    rigid.setAngularFactor(Factors(constraints, C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ));
}

void BulletScene::SyncBody(BodyEntry& entry) {
    RigidBody& body = *entry.body.Get();
    Transform& transform = body.transform();
    Vec3 position = transform.Position();
    Quat rotation = transform.Rotation();
    if (!IsFinite(position) || !IsFinite(rotation)) {
        if (!entry.reportedBadPose)
            Log::Error(
                "physics: '{}' was given a position or rotation that is not finite; its last good pose is "
                "kept",
                body.gameObject().Path());
        entry.reportedBadPose = true;
        position = entry.writtenPosition;
        rotation = entry.writtenRotation;
        transform.SetPosition(position);
        transform.SetRotation(rotation);
    } else {
        entry.reportedBadPose = false;
    }
    if (entry.kinematic) {
        // Bullet derives a kinematic body's velocity from how far it was moved.
        entry.rigid->setWorldTransform(ToBullet(position, rotation));
        entry.writtenPosition = position;
        entry.writtenRotation = rotation;
    } else if (position != entry.writtenPosition || rotation != entry.writtenRotation) {
        const btTransform pose = ToBullet(position, rotation);
        entry.rigid->setWorldTransform(pose);
        entry.rigid->setInterpolationWorldTransform(pose);
        entry.writtenPosition = position;
        entry.writtenRotation = rotation;
    }
    const float friction = BodyFriction(entry);
    if (entry.rigid->getFriction() != friction) entry.rigid->setFriction(friction);
    bool moved = false;
    for (std::size_t i = 0; i < entry.parts.size(); ++i) {
        ColliderEntry& part = *entry.parts[i];
        const BoxPose pose = PartPose(*part.collider.Get(), position, rotation);
        if (pose == part.pose) continue;
        if (!IsFinite(pose)) continue;
        if (pose.halfExtents != part.pose.halfExtents) {
            RebuildBody(entry);
            return;
        }
        part.pose = pose;
        entry.compound->updateChildTransform(static_cast<int>(i), ToBullet(pose.position, pose.rotation),
                                             false);
        moved = true;
    }
    if (moved) entry.compound->recalculateLocalAabb();
}

void BulletScene::ApplyMotion(BodyEntry& entry) {
    RigidBody& body = *entry.body.Get();
    const RigidBody::Motion motion = body.TakeMotion();
    if (entry.kinematic) return;  // a kinematic body goes where its object is put
    btRigidBody& rigid = *entry.rigid;
    if (motion.velocitySet) rigid.setLinearVelocity(ToBullet(body.Velocity()) * rigid.getLinearFactor());
    if (motion.angularVelocitySet)
        rigid.setAngularVelocity(ToBullet(body.AngularVelocity()) * rigid.getAngularFactor());
    if (motion.force != Vec3(0)) rigid.applyCentralForce(ToBullet(motion.force));
    if (motion.impulse != Vec3(0)) rigid.applyCentralImpulse(ToBullet(motion.impulse));
}

bool BulletScene::ResolveAll() {
    bool changed = false;
    liveColliders_.resize(colliders_.size());
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        const ColliderEntry& entry = *colliders_[i];
        BoxCollider* collider = entry.collider.Get();
        liveColliders_[i] = collider;
        const bool participating = TakesPart(collider);
        changed |= participating != entry.participating;
        changed |= participating && collider->IsTrigger() != (entry.role == Role::Trigger);
    }
    liveBodies_.resize(bodies_.size());
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        const BodyEntry& entry = *bodies_[i];
        RigidBody* body = entry.body.Get();
        liveBodies_[i] = body;
        changed |= TakesPart(body) != entry.participating;
    }
    return changed;
}

void BulletScene::Prepare() {
    // Enabling, trigger switches and destruction reach us without a notice of the engine's, but they
    // move the components' state revision; with neither, who takes part is as it was at the last step.
    const std::uint64_t state = Component::StateRevision();
    if ((dirty_ || state != resolvedState_) && ResolveAll()) dirty_ = true;
    resolvedState_ = state;
    if (dirty_) {
        Reattach();
        ResolveAll();  // Reattach drops the entries of destroyed components and may add bodies
    }

    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        BodyEntry& entry = *bodies_[i];
        RigidBody* body = liveBodies_[i];
        if (!entry.participating) {
            if (body) body->TakeMotion();  // forces on an inactive body are dropped
            continue;
        }
        const bool settingsChanged = body->SettingsRevision() != entry.settingsRevision;
        if (settingsChanged && body->IsKinematic() != entry.kinematic) entry.needsRebuild = true;
        if (entry.needsRebuild) {
            RebuildBody(entry);
            continue;
        }
        if (!entry.inWorld) {
            body->TakeMotion();
            continue;
        }
        if (settingsChanged) ApplySettings(entry);
        SyncBody(entry);
    }
    SyncStandaloneBoxes();
    for (auto& entry : bodies_)
        if (entry->inWorld) ApplyMotion(*entry);
}

void BulletScene::SyncStandaloneBoxes() {
    // A box whose object has not moved since its pose was last read keeps its pose, unless its centre,
    // size or friction changed; those are rare and make the step look at every box.
    const std::uint64_t shapes = BoxCollider::ShapeRevision();
    const bool everyBox = lookAtEveryBox_ || moves_.overflowed || shapes != shapesSeen_;
    if (everyBox) {
        for (std::size_t i = 0; i < colliders_.size(); ++i) {
            ColliderEntry& entry = *colliders_[i];
            if (IsStandalone(entry.role)) SyncStandalone(entry, *liveColliders_[i]);
        }
    } else {
        for (const std::uint32_t token : moves_.tokens) {
            for (std::uint32_t i = token; i != kNoEntry; i = colliders_[i]->nextOnObject) {
                ColliderEntry& entry = *colliders_[i];
                if (IsStandalone(entry.role)) SyncStandalone(entry, *liveColliders_[i]);
            }
        }
    }
    moves_.tokens.clear();
    moves_.overflowed = false;
    lookAtEveryBox_ = false;
    shapesSeen_ = shapes;
}

btDispatcher& BulletScene::Dispatcher() {
    return *dispatcher_;
}

bool BulletScene::RefusedAPair() const {
    return dispatcher_->refused > 0;
}

void BulletScene::Simulate(float dt) {
    dispatcher_->refused = 0;
    world_->stepSimulation(dt, 0, dt);
    if (dispatcher_->refused == 0) dispatcher_->rulesHold = true;
}

void BulletScene::WriteBack() {
    for (auto& entry : bodies_) {
        if (!entry->inWorld || entry->kinematic) continue;
        RigidBody& body = *entry->body.Get();
        btRigidBody& rigid = *entry->rigid;
        const btTransform& pose = rigid.getWorldTransform();
        const Vec3 position = FromBullet(pose.getOrigin());
        const Quat rotation = FromBullet(pose.getRotation());
        const Vec3 velocity = FromBullet(rigid.getLinearVelocity());
        const Vec3 angular = FromBullet(rigid.getAngularVelocity());
        if (!IsFinite(position) || !IsFinite(rotation) || !IsFinite(velocity) || !IsFinite(angular)) {
            Log::Error("physics: the simulation of '{}' diverged; it is put back at rest",
                       body.gameObject().Path());
            const btTransform good = ToBullet(entry->writtenPosition, entry->writtenRotation);
            rigid.setWorldTransform(good);
            rigid.setInterpolationWorldTransform(good);
            rigid.setLinearVelocity(btVector3(0, 0, 0));
            rigid.setAngularVelocity(btVector3(0, 0, 0));
            body.StoreSimulatedVelocity(Vec3(0), Vec3(0));
            continue;
        }
        Transform& transform = body.transform();
        transform.SetPosition(position);
        transform.SetRotation(rotation);
        // Read back, so an untouched transform compares equal at the next step.
        entry->writtenPosition = transform.Position();
        entry->writtenRotation = transform.Rotation();
        body.StoreSimulatedVelocity(velocity, angular);
    }
}

}  // namespace platform::physics_detail
