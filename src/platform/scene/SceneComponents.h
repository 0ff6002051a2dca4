#pragma once

namespace platform {

class ComponentRegistry;

// Registers "Camera", "Light", "ShapeRenderer", "TextMesh", "Animator", "ParticleEffect" and "SpriteRenderer".
void RegisterSceneComponents(ComponentRegistry& registry);

}  // namespace platform
