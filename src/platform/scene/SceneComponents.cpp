/*
 * Adds the scene component types to the registry passed in, each under its class name as a string.
 * A new scene component needs both its header included here and an Add line below, since the
 * template argument names the concrete type.
 */
#include "platform/scene/SceneComponents.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Light.h"
#include "platform/scene/ParticleEffect.h"
#include "platform/scene/ShapeRenderer.h"
#include "platform/scene/TextMesh.h"
#include "platform/scene/SpriteRenderer.h"

namespace platform {

void RegisterSceneComponents(ComponentRegistry& registry) {
    registry.Add<Camera>("Camera");
    registry.Add<Light>("Light");
    registry.Add<ShapeRenderer>("ShapeRenderer");
    registry.Add<TextMesh>("TextMesh");
    registry.Add<Animator>("Animator");
    registry.Add<ParticleEffect>("ParticleEffect");
    registry.Add<SpriteRenderer>("SpriteRenderer");
}

}  // namespace platform
