/*
 * Parses template JSON into object descriptions, builds live object trees from them, and describes
 * live objects so that they can be copied. Parsing checks structure, component types and field
 * values, and leaves out an object that fails while keeping its siblings. Build first creates the
 * objects and components, then binds plain fields, then references, because a reference may point
 * at an object created later. Describe produces the same descriptions from a live object, so
 * copies go through Build as well. Descriptions hold pointers to registered component types, so
 * types must be registered before parsing.
 */
#include "platform/assets/Template.h"

#include <map>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

// Bounds templates placed within templates. Without it a template that places itself would recurse
// without end.
constexpr int kMaxNesting = 16;

// Abandons the object being read. ReadObject catches it, logs it and returns nothing, so it does
// not leave Parse.
struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

Vec3 ReadVec3(const Json& value, const char* what) {
    try {
        return detail::ReadVector<3>(value);
    } catch (const FieldError& error) {
        // Rethrown as a ParseError because ReadObject catches that type and Json::exception, but
        // not FieldError.
        throw ParseError(std::string(what) + ": " + error.what());
    }
}

// Overwrites the parts that are present and no others. A placed template given just a "position"
// keeps the rotation and scale from its own file.
void ReadTransform(const Json& transform, ObjectDesc& desc) {
    if (!transform.is_object()) throw ParseError("transform: expected an object");
    for (auto it = transform.begin(); it != transform.end(); ++it) {
        if (it.key() == "position") {
            desc.position = ReadVec3(it.value(), "transform.position");
        } else if (it.key() == "rotation") {
            desc.rotation = EulerToQuat(ReadVec3(it.value(), "transform.rotation"));
        } else if (it.key() == "scale") {
            desc.scale = ReadVec3(it.value(), "transform.scale");
        } else {
            throw ParseError("transform: unknown field '" + it.key() + "'");
        }
    }
}

std::string Expect(const Json& value, const char* field) {
    if (!value.is_string()) throw ParseError(std::string(field) + ": expected a string");
    return value.get<std::string>();
}

bool ExpectBool(const Json& value, const char* field) {
    if (!value.is_boolean()) throw ParseError(std::string(field) + ": expected true or false");
    return value.get<bool>();
}

// An error in one component throws and so drops the whole object with its children, not that
// component alone.
ObjectDesc::ComponentDesc ReadComponent(const Json& entry) {
    if (!entry.is_object()) throw ParseError("components: expected an object for each component");
    auto typeField = entry.find("type");
    if (typeField == entry.end()) throw ParseError("components: a component without \"type\"");
    const std::string typeName = Expect(*typeField, "type");
    const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
    if (!type) throw ParseError("unknown component type '" + typeName + "'");
    ObjectDesc::ComponentDesc desc;
    desc.type = type;
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        if (it.key() == "type") continue;
        if (it.key() == "enabled") {
            desc.enabled = ExpectBool(it.value(), "enabled");
            continue;
        }
        const FieldInfo* field = type->FindField(it.key());
        if (!field) throw ParseError(typeName + "." + it.key() + ": unknown field");
        try {
            // Runs without a scene, so a wrong value type is reported at load time. For a
            // reference this covers the value's shape; its target is looked up in Build.
            field->validate(it.value());
        } catch (const FieldError& error) {
            throw ParseError(typeName + "." + it.key() + ": " + error.what());
        }
        // Kept as JSON because it is converted anew for each component that Build creates.
        desc.fields[it.key()] = it.value();
    }
    return desc;
}

// Declared ahead because ReadChildren and ReadObject call each other.
std::optional<ObjectDesc> ReadObject(const std::string& file, const Json& node, const std::string& parentPath,
                                     int depth);

// A child that cannot be read has already been logged and is skipped; the parent and the other
// children stay.
void ReadChildren(const std::string& file, const Json& list, ObjectDesc& desc, const std::string& path, int depth) {
    if (!list.is_array()) throw ParseError("children: expected an array");
    for (const auto& child : list)
        if (auto read = ReadObject(file, child, path, depth)) desc.children.push_back(std::move(*read));
}

std::optional<ObjectDesc> ReadObject(const std::string& file, const Json& node, const std::string& parentPath,
                                     int depth) {
    // Until the object's own name is known, its errors are logged under the parent's path.
    std::string path = parentPath;
    try {
        if (!node.is_object()) throw ParseError("expected an object");
        ObjectDesc desc;
        auto nested = node.find("template");
        if (nested != node.end()) {
            // A copy of another template placed here, with its own name, transform and active flag.
            const std::string nestedPath = Expect(*nested, "template");
            if (depth >= kMaxNesting) throw ParseError("templates nest too deeply at '" + nestedPath + "'");
            // Read and parsed directly instead of through LoadTemplate, which has no way to pass
            // on the nesting depth. Each placement therefore parses its file again.
            auto text = Resources::LoadText(nestedPath);
            if (!text) throw ParseError("template '" + nestedPath + "' cannot be loaded");
            auto document = Resources::ParseJson(nestedPath, *text);
            if (!document) throw ParseError("template '" + nestedPath + "' is not valid JSON");
            auto inner = Template::Parse(nestedPath, *document, depth + 1);
            if (!inner || inner->isScene) throw ParseError("template '" + nestedPath + "' cannot be placed");
            // The inner template is the starting point. The loop below overrides its name, tag,
            // active flag and transform where this node gives them, while components and children
            // listed here are added after the inner ones.
            desc = inner->root;
        }
        // Paths in the fields of a placed template count from that template's root. This includes
        // components and children added at the place of use, since they become part of the same
        // description.
        desc.startsTemplate = nested != node.end();
        for (auto it = node.begin(); it != node.end(); ++it) {
            const std::string& key = it.key();
            if (key == "template") continue;
            if (key == "name") {
                desc.name = Expect(it.value(), "name");
            } else if (key == "tag") {
                desc.tag = Expect(it.value(), "tag");
            } else if (key == "active") {
                desc.active = ExpectBool(it.value(), "active");
            } else if (key == "transform") {
                ReadTransform(it.value(), desc);
            } else if (key == "components" || key == "children") {
                // read below, once the name is known for messages
            } else {
                throw ParseError("unknown field '" + key + "'");
            }
        }
        // Built after the whole loop, so the order of the keys in the file does not matter.
        // "Hinge" under "House/Door" is then logged as "House/Door/Hinge".
        path = parentPath.empty() ? desc.name : parentPath + "/" + desc.name;
        if (auto components = node.find("components"); components != node.end()) {
            if (!components->is_array()) throw ParseError("components: expected an array");
            for (const auto& entry : *components) desc.components.push_back(ReadComponent(entry));
        }
        if (auto children = node.find("children"); children != node.end())
            ReadChildren(file, *children, desc, path, depth);
        return desc;
    } catch (const ParseError& error) {
        Log::Error("{}: object '{}': {}; the object is left out", file, path.empty() ? "(root)" : path, error.what());
    } catch (const Json::exception& error) {
        Log::Error("{}: object '{}': {}; the object is left out", file, path.empty() ? "(root)" : path, error.what());
    }
    return std::nullopt;
}

}  // namespace

// Returns nullptr when the document is not an object, when "objects" is not an array or when the
// root object fails. A failure deeper down leaves out just that object.
std::shared_ptr<Template> Template::Parse(const std::string& path, const Json& document, int depth) {
    auto parsed = std::make_shared<Template>();
    parsed->path = path;
    if (!document.is_object()) {
        Log::Error("{}: expected a JSON object at the top", path);
        return nullptr;
    }
    // The presence of "objects" is what makes a file a scene; other keys beside it are not read.
    if (auto objects = document.find("objects"); objects != document.end()) {
        parsed->isScene = true;
        parsed->root.startsTemplate = true;
        if (!objects->is_array()) {
            Log::Error("{}: \"objects\" must be an array", path);
            return nullptr;
        }
        // Scene objects become children of a nameless holder. The empty parent path makes their
        // own names the first part of the logged paths.
        for (const auto& node : *objects)
            if (auto object = ReadObject(path, node, "", depth)) parsed->root.children.push_back(std::move(*object));
        return parsed;
    }
    auto root = ReadObject(path, document, "", depth);
    if (!root) return nullptr;
    parsed->root = std::move(*root);
    parsed->root.startsTemplate = true;
    return parsed;
}

// ---------------------------------------------------------------- building

namespace {

// One created object together with its description, remembered so that fields can be bound after
// the whole tree exists. The pointers are borrowed: the description belongs to the template, the
// object to the trees that Build returns.
struct Built {
    const ObjectDesc* desc;
    GameObject* object;
    GameObject* referenceRoot;   // paths in this object's fields start here
    bool referenceRootIsVirtual; // a scene: the first path segment names a root object
};

// Resolves reference paths while fields are bound. Non-null sceneRoots selects scene lookup, and
// root_ is then not used. RelativePath gives nothing because Build reads fields and does not write
// them.
class Context final : public BindContext {
public:
    Context(GameObject* root, const std::vector<GameObject*>* sceneRoots) : root_(root), sceneRoots_(sceneRoots) {}

    GameObject* ResolveObject(std::string_view path) const override {
        if (sceneRoots_) {
            const std::size_t slash = path.find('/');
            // For "Canvas/Title" the root named "Canvas" is searched for "Title"; for "Canvas"
            // alone slash is npos and the root itself is returned.
            const std::string_view first = path.substr(0, slash);
            for (GameObject* root : *sceneRoots_) {
                // The first root with the name decides. If two roots share a name, the second is
                // not searched, even when the path is missing below the first.
                if (root->Name() != first) continue;
                return slash == std::string_view::npos ? root : root->FindChild(path.substr(slash + 1));
            }
            return nullptr;
        }
        return root_->FindChild(path);
    }
    std::optional<std::string> RelativePath(const GameObject&) const override { return std::nullopt; }

private:
    GameObject* root_;
    const std::vector<GameObject*>* sceneRoots_;
};

}  // namespace

// Returns one tree for a template and one for each root object of a scene. Handing them to an
// engine is left to the caller. A field that fails to bind is logged and skipped, and the tree is
// still returned.
std::vector<std::unique_ptr<GameObject>> TemplateBuilder::Build(const Template& source) {
    std::vector<std::unique_ptr<GameObject>> trees;
    std::vector<Built> built;
    std::vector<GameObject*> sceneRoots;

    // First every object and component exists; then plain fields, then references.
    auto buildTree = [&](const ObjectDesc& desc, GameObject* referenceRoot, bool virtualRoot, auto& self)
        -> std::unique_ptr<GameObject> {
        auto object = std::make_unique<GameObject>(desc.name);
        GameObject* raw = object.get();
        GameObject* ownRoot = referenceRoot;
        bool ownVirtual = virtualRoot;
        // Three cases: the start of a template becomes the origin for paths in its subtree; a
        // plain root with no origin yet becomes its own; anything else inherits from its parent. A
        // scene's root object arrives with virtualRoot set, so it stays virtual unless it is a
        // placed template.
        if (desc.startsTemplate || (!virtualRoot && !referenceRoot)) {
            ownRoot = raw;
            ownVirtual = false;
        }
        object->SetTag(desc.tag);
        object->SetActive(desc.active);
        object->transform().SetLocalPosition(desc.position);
        object->transform().SetLocalRotation(desc.rotation);
        object->transform().SetLocalScale(desc.scale);
        for (const auto& component : desc.components) {
            Component& added = object->AddComponent(component.type->create());
            added.SetEnabled(component.enabled);
        }
        // Recorded before the children are built, so parents come before their descendants in both
        // binding passes.
        built.push_back({&desc, raw, ownRoot, ownVirtual});
        for (const auto& child : desc.children) object->AppendChild(self(child, ownRoot, ownVirtual, self));
        return object;
    };

    if (source.isScene) {
        for (const auto& desc : source.root.children) {
            trees.push_back(buildTree(desc, nullptr, true, buildTree));
            // These raw pointers survive growth of trees, because the vector moves the owning
            // pointers and not the objects.
            sceneRoots.push_back(trees.back().get());
        }
    } else {
        trees.push_back(buildTree(source.root, nullptr, false, buildTree));
    }

    // Pass 0 binds plain fields and pass 1 references, over all objects each time. A setter for a
    // reference can therefore rely on the plain fields having been bound already.
    for (int pass = 0; pass < 2; ++pass) {
        const bool references = pass == 1;
        for (const Built& entry : built) {
            Context context(entry.referenceRoot, entry.referenceRootIsVirtual ? &sceneRoots : nullptr);
            // Index i pairs a live component with its description. This relies on buildTree having
            // added them in the same order, with nothing else in the list before them.
            const auto& components = entry.object->Components();
            for (std::size_t i = 0; i < entry.desc->components.size(); ++i) {
                const auto& componentDesc = entry.desc->components[i];
                for (auto it = componentDesc.fields.begin(); it != componentDesc.fields.end(); ++it) {
                    const FieldInfo* field = componentDesc.type->FindField(it.key());
                    if (!field || field->isReference != references) continue;
                    try {
                        // A FieldError, such as a path with no object behind it, or a JSON error
                        // ends this one field. It is not assigned, and the remaining fields are
                        // still bound.
                        field->read(*components[i], it.value(), context);
                    } catch (const std::exception& error) {
                        Log::Error("{}: object '{}': {}.{}: {}", source.path, entry.object->Path(),
                                   componentDesc.type->name, it.key(), error.what());
                    }
                }
            }
        }
    }
    return trees;
}

namespace {
// Turns references inside the copied tree into paths from its root. Those paths are resolved later
// by the Context of Build, against the new objects.
class DescribeContext final : public BindContext {
public:
    explicit DescribeContext(GameObject& root) : root_(root) {}
    GameObject* ResolveObject(std::string_view path) const override { return root_.FindChild(path); }
    // Climbs from the object to the root collecting names, then joins them in reverse. From
    // "Hinge" under "Frame" under the root, it gathers Hinge and Frame and returns "Frame/Hinge".
    // The root itself gives an empty path, which is a valid result; reaching the top without
    // meeting the root gives none.
    std::optional<std::string> RelativePath(const GameObject& object) const override {
        std::vector<const std::string*> names;
        for (const GameObject* at = &object; at; at = at->Parent()) {
            if (at == &root_) {
                std::string path;
                for (auto it = names.rbegin(); it != names.rend(); ++it) path += (path.empty() ? "" : "/") + **it;
                return path;
            }
            names.push_back(&at->Name());
        }
        return std::nullopt;
    }

private:
    GameObject& root_;
};

// Mirrors what the parser fills in, but takes the values from a live object and its descendants.
// The object's own active flag is copied, not the combined state of its parents.
ObjectDesc DescribeObject(GameObject& object, const DescribeContext& context) {
    ObjectDesc desc;
    desc.name = object.Name();
    desc.tag = object.Tag();
    desc.active = object.ActiveSelf();
    desc.position = object.transform().LocalPosition();
    desc.rotation = object.transform().LocalRotation();
    desc.scale = object.transform().LocalScale();
    for (const auto& component : object.Components()) {
        const ComponentType* type = ComponentRegistry::Instance().TypeOf(*component);
        if (!type) {
            Log::Warn("copy of '{}': a component of an unregistered type is left out", object.Path());
            continue;
        }
        ObjectDesc::ComponentDesc componentDesc;
        componentDesc.type = type;
        componentDesc.enabled = component->Enabled();
        // Writes every registered field, including those behind getters, whether or not a template
        // ever set it.
        for (const auto& field : type->fields) componentDesc.fields[field.name] = field.write(*component, context);
        desc.components.push_back(std::move(componentDesc));
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        desc.children.push_back(DescribeObject(object.Child(i), context));
    return desc;
}
}  // namespace

ObjectDesc TemplateBuilder::Describe(GameObject& original) {
    DescribeContext context(original);
    ObjectDesc desc = DescribeObject(original, context);
    // Marks the top alone, since the written paths count from the copied root. Marking a child too
    // would make Build resolve that child's paths from the child itself.
    desc.startsTemplate = true;
    return desc;
}

}  // namespace platform
