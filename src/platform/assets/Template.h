#pragma once

#include <any>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Json.h"
#include "platform/core/Math.h"

namespace platform {

class Template;

// One object of a template as read from its file, already checked against the component registry.
struct ObjectDesc {
    struct ComponentDesc {
        // A field of the file with the registry's entry for it, found once when the file is read.
        struct Field {
            const FieldInfo* info = nullptr;
            Json value;
            std::any decoded;  // a plain field's value in its member's type; empty for references
        };
        const ComponentType* type = nullptr;
        bool enabled = true;
        std::vector<Field> fields;  // in the order of their names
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
    // The template placed here, shared with every other place it goes: its root's components and
    // children come first, then the ones above; the name, tag, flag and transform are already resolved.
    std::shared_ptr<const Template> placed;
};

// What one template or scene may hold, so that broken content fails with a sentence instead of
// exhausting the stack, the memory or the player's patience. The largest stage creates about 1,150 objects.
struct TemplateLimits {
    static constexpr int kObjectDepth = 128;         // objects inside objects, across placed templates
    static constexpr int kTemplateDepth = 64;        // templates placed inside templates
    static constexpr std::size_t kObjects = 12000;   // objects one instantiation creates
    static constexpr std::size_t kFileBytes = 16u << 20;
};

// Thrown while reading when a limit is passed; the outermost read turns it into one log line.
struct TemplateLimitError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A parsed template or scene. A scene's root holds its root objects as children.
class Template {
public:
    std::string path;
    bool isScene = false;
    ObjectDesc root;
    // The expanded tree, placed templates included: objects, levels of objects (the root is 1) and
    // levels of templates (this one is 1).
    std::size_t objectCount = 0;
    int objectDepth = 0;
    int templateDepth = 1;

    // Reads a template or scene; errors are logged with the file, the object path and the field, and
    // the broken object is left out. Returns nullptr when the file itself cannot be used or a limit
    // above is passed (logged with the template and the limit).
    static std::shared_ptr<Template> Parse(const std::string& path, const Json& document);
    // The same for a template placed inside the one being read: a passed limit is thrown on to the
    // outermost read, which names it once.
    static std::shared_ptr<Template> ParsePlaced(const std::string& path, const Json& document);
};

// Builds live objects from descriptions, binding fields and references.
class TemplateBuilder {
public:
    // Builds the trees of a template; for a scene, one tree per root object.
    static std::vector<std::unique_ptr<GameObject>> Build(const Template& source);
    // The one tree of a template that is not a scene.
    static std::unique_ptr<GameObject> BuildObject(const Template& source);
    // Describes a live object and everything below it, for copying it.
    static ObjectDesc Describe(GameObject& original);

    // The object's own lists, for the build in progress.
    static void Reserve(GameObject& object, std::size_t components, std::size_t children);
    static void Append(GameObject& parent, std::unique_ptr<GameObject> child);
};

}  // namespace platform
