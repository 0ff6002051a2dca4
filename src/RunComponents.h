#pragma once

namespace platform {
class ComponentRegistry;
}

// Registers the run's component types: the managers, the runner, the camera rig and the time label.
void RegisterRunComponents(platform::ComponentRegistry& registry);

// The run's sections of the headless state dump: flags, dialogs, level_count, play_count,
// block_destroy_money.
void RegisterRunDiagnostics();
