#include "platform/physics/PhysicsWorld.h"

#include <typeinfo>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/detail/BulletMemory.h"
#include "platform/physics/detail/BulletScene.h"
#include "platform/physics/detail/ContactTracker.h"

namespace platform {

struct PhysicsWorld::Impl {
    physics_detail::BulletScene scene;
    physics_detail::ContactTracker contacts;
    StepObserver observer;
};

PhysicsWorld::PhysicsWorld() {
    // Must come before Impl is made, since building the scene already allocates Bullet objects.
    physics_detail::UseRecycledBulletMemory();
    impl_ = std::make_unique<Impl>();
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::OnComponentCreated(Component& component) {
    // Attachment is worked out at the next step. Both classes are final, so their exact type tells, at a
    // fraction of a cast's cost for the thousand other components of a stage.
    const std::type_info& type = typeid(component);
    if (type == typeid(BoxCollider)) impl_->scene.Add(static_cast<BoxCollider&>(component));
    if (type == typeid(RigidBody)) impl_->scene.Add(static_cast<RigidBody&>(component));
}

void PhysicsWorld::OnStructureChanged(GameObject& object) {
    // Only the colliders and bodies at or below the object can change their part or their body: most
    // switches are of effects and interface, which would otherwise make the next step work out every box.
    if (physics_detail::BulletScene::HoldsPhysics(object)) impl_->scene.MarkDirty();
}

std::size_t PhysicsWorld::ContactCount() const { return impl_->contacts.Count(); }

void PhysicsWorld::SetStepObserver(StepObserver observer) { impl_->observer = std::move(observer); }

void PhysicsWorld::PhysicsStep(float dt) {
    impl_->scene.Prepare();
    // Called after Prepare, so the observer sees the poses, settings and forces this step will
    // use.
    if (impl_->observer) impl_->observer(impl_->scene.World(), dt);
    impl_->scene.Simulate(dt);
    impl_->scene.WriteBack();
    impl_->contacts.Gather(impl_->scene);
    impl_->contacts.Deliver();
}

}  // namespace platform
