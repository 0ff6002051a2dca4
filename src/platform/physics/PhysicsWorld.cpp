#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BulletScene.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/RigidBody.h"

namespace platform {
namespace {
PhysicsWorld* current = nullptr;
std::uint64_t lastSerial = 0;

void JoinTree(PhysicsWorld& world, GameObject& object) {
    for (const auto& component : object.Components()) {
        if (auto* collider = dynamic_cast<BoxCollider*>(component.get())) world.Register(*collider);
        if (auto* body = dynamic_cast<RigidBody*>(component.get())) world.Register(*body);
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) JoinTree(world, object.Child(i));
}
}  // namespace

struct PhysicsWorld::Impl {
    std::uint64_t serial = ++lastSerial;
    physics_detail::BulletScene scene;
    physics_detail::ContactTracker contacts;
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    current = this;
    if (!Engine::HasCurrent()) return;
    for (const auto& root : Engine::Current().Roots()) JoinTree(*this, *root);
}

PhysicsWorld::~PhysicsWorld() {
    if (current == this) current = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() {
    return current;
}

void PhysicsWorld::Register(BoxCollider& collider) {
    if (collider.registeredWorld == impl_->serial) return;
    collider.registeredWorld = impl_->serial;
    impl_->scene.Add(collider);
}

void PhysicsWorld::Register(RigidBody& body) {
    if (body.registeredWorld == impl_->serial) return;
    body.registeredWorld = impl_->serial;
    impl_->scene.Add(body);
}

void PhysicsWorld::MarkStructureDirty() {
    impl_->scene.MarkDirty();
}

std::size_t PhysicsWorld::ContactCount() const {
    return impl_->contacts.Count();
}

void PhysicsWorld::PhysicsStep(float dt) {
    impl_->scene.Prepare();
    impl_->scene.Simulate(dt);
    impl_->scene.WriteBack();
    impl_->contacts.Gather(impl_->scene);
    impl_->contacts.Deliver();
}

}  // namespace platform
