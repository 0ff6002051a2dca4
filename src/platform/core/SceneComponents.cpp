/*
 * Gives a component registry the scene component types, each under a string equal to its class
 * name; a type added here needs its header above, since Add takes the class itself as a template
 * argument.
 */
#include "platform/core/SceneComponents.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Animator.h"
#include "platform/core/Camera.h"
#include "platform/core/Light.h"
#include "platform/core/ParticleEffect.h"
#include "platform/core/ShapeRenderer.h"
#include "platform/core/TextMesh.h"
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
