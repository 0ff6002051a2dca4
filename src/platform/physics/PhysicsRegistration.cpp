/*
 * Ties each physics component type to the text name it is registered under, independent of the C++
 * class name.
 */
#include "platform/physics/PhysicsRegistration.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"

namespace platform {

void RegisterPhysicsComponents(ComponentRegistry& registry) {
    registry.Add<RigidBody>("RigidBody");
    registry.Add<BoxCollider>("BoxCollider");
}

}  // namespace platform
