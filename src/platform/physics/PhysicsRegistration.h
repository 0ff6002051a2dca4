#pragma once

namespace platform {

class ComponentRegistry;

// Makes "RigidBody" and "BoxCollider" available to templates and scenes.
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace platform
