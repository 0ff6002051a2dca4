/*
 * Gathers the separate registration functions behind two calls, one for component types and one
 * for sections of the state dump. A new group of either kind is added here, and the callers stay
 * as they are.
 */
#include "GameComponents.h"

#include "Manager/BallManager.h"
#include "Manager/PlayerDataManager.h"
#include "RunComponents.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/SceneComponents.h"
#include "platform/physics/PhysicsRegistration.h"
#include "platform/ui/UiComponents.h"

void RegisterAllComponents(platform::ComponentRegistry& registry) {
    platform::RegisterSceneComponents(registry);
    platform::RegisterPhysicsComponents(registry);
    platform::RegisterUiComponents(registry);
    Kelvra::Manager::RegisterPrefsComponents(registry);
    RegisterTableComponents(registry);
    RegisterRunComponents(registry);
}

void RegisterAllDiagnostics() {
    Kelvra::Manager::RegisterPrefsDiagnostics();
    RegisterRunDiagnostics();
}
