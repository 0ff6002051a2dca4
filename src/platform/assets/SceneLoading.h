#pragma once

namespace platform {

class Engine;

// Scenes are templates at "Scenes/<name>"; this makes the engine load them from the asset root.
void InstallSceneLoader(Engine& engine);

}  // namespace platform
