#pragma once

namespace platform {

class ComponentRegistry;

// Registers "Camera", "Light", "ShapeRenderer", "TextMesh", "Animator" and "ParticleEffect".
void RegisterSceneComponents(ComponentRegistry& registry);

}  // namespace platform
