#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Json.h"
#include "platform/core/Math.h"

namespace platform {

// One object of a template as read from its file, already checked against the component registry.
struct ObjectDesc {
    struct ComponentDesc {
        const ComponentType* type = nullptr;
        bool enabled = true;
        Json fields = Json::object();
    };
    std::string name;
    std::string tag = "Untagged";
    bool active = true;
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
    std::vector<ComponentDesc> components;
    std::vector<ObjectDesc> children;
    // Paths in reference fields are relative to the nearest object that starts a template.
    bool startsTemplate = false;
};

// A parsed template or scene. A scene's root holds its root objects as children.
class Template {
public:
    std::string path;
    bool isScene = false;
    ObjectDesc root;

    // Reads a template or scene; errors are logged with the file, the object path and the field, and
    // the broken object is left out. Returns nullptr when the file itself cannot be used.
    static std::shared_ptr<Template> Parse(const std::string& path, const Json& document, int depth = 0);
};

// Builds live objects from descriptions, binding fields and references.
class TemplateBuilder {
public:
    // Builds the trees of a template; for a scene, one tree per root object.
    static std::vector<std::unique_ptr<GameObject>> Build(const Template& source);
    // Describes a live object and everything below it, for copying it.
    static ObjectDesc Describe(GameObject& original);
};

}  // namespace platform
