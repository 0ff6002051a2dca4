#pragma once

namespace platform {
class ComponentRegistry;
}

// Every component type a template may name: the engine modules' own, then the game's, one line each
// in GameComponents.cpp.
void RegisterGameComponents(platform::ComponentRegistry& registry);
