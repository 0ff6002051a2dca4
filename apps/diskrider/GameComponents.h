#pragma once

namespace platform {
class ComponentRegistry;
}

// Every component type a template may name: the engine's own and the game's.
void RegisterAllComponents(platform::ComponentRegistry& registry);
// Every section of the headless state dump.
void RegisterAllDiagnostics();
