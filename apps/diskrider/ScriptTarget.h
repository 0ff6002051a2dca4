#pragma once

#include <string>

namespace platform {
class Engine;
class GameObject;
}  // namespace platform

// The active object a script's click or press names. A path may leave out the "(Clone)" that copies of
// templates carry ("TopDialog/Canvas/Play Button") when only one object fits it.
struct ScriptTarget {
    platform::GameObject* object = nullptr;
    std::string error;  // when there is no object: why, with the nearest interface object's path
};

ScriptTarget FindScriptTarget(const platform::Engine& engine, const std::string& path);
