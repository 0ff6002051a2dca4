/*
 * Parses template documents into trees of ObjectDesc, builds live objects from them, and describes
 * live objects in the same form for copying. Parsing recurses through ReadObject; a placed
 * template is loaded through Resources, which calls back into ParsePlaced. The shared Expansion
 * carries open depth, object count and chain across these nested reads, so limits hold for the
 * whole. An error in one object drops that object, while a passed limit fails the outermost
 * template. Building creates all objects and components first, then BindFields stores plain values
 * and after them references.
 */
#include "platform/assets/Template.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

// An error in one object of a template. ReadObject catches it, so that object and everything below
// it are left out while its siblings are still read.
struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The read in progress, from the outermost template down to the object being read now.
struct Expansion {
    int objectDepth = 0;                // levels of objects open now, across placed templates
    std::size_t objects = 0;            // objects the outermost template has created so far
    std::vector<std::string> chain;     // the templates being read, outermost first
};

// One state for the process, since nested reads reach each other through Resources, which has no
// argument to carry it. Parse swaps in a fresh one; ParsePlaced goes on with what is there.
Expansion& Current() {
    static Expansion expansion;
    return expansion;
}

// The measures of the template being read, as a template of its own.
struct Measure {
    // Counted from this template's own root as level 1, unlike the depth in Expansion. Both
    // measures end up in the finished Template, so one taken from the cache can be checked against
    // the limits without being read again.
    int objectDepth = 0;
    int templateDepth = 1;
};

std::string Chain(const std::vector<std::string>& chain, const std::string& last) {
    std::string text;
    const std::size_t count = chain.size() + 1;
    for (std::size_t i = 0; i < count; ++i) {
        // A long chain keeps its first and last three links.
        if (count > 8 && i == 3) {
            text += " > ...";
            // With 10 links, 0 to 2 are written already; i becomes 6, the loop's increment makes
            // it 7, and 7, 8 and 9 follow. The final index lies past the end of chain and stands
            // for last.
            i = count - 4;
            continue;
        }
        if (!text.empty()) text += " > ";
        text += i < chain.size() ? chain[i] : last;
    }
    return text;
}

[[noreturn]] void TooManyObjects(const std::string& file) {
    throw TemplateLimitError("one instantiation would create more than " + std::to_string(TemplateLimits::kObjects) +
                             " objects (the limit), passed in '" + file + "'");
}

// An object path of many levels keeps its first and last names.
std::string ShortPath(const std::string& path) {
    if (path.empty()) return "(root)";
    // A/B/C/D becomes A/.../D, while A/B has a single slash and is returned as it is.
    const std::size_t first = path.find('/');
    const std::size_t last = path.rfind('/');
    if (first == std::string::npos || first == last) return path;
    return path.substr(0, first) + "/.../" + path.substr(last + 1);
}

[[noreturn]] void TooDeep(const std::string& file, const std::string& path) {
    throw TemplateLimitError("objects nest more than " + std::to_string(TemplateLimits::kObjectDepth) +
                             " deep (the limit), passed in '" + file + "' below object '" + ShortPath(path) + "'");
}

// Turns FieldError into ParseError, because ReadObject does not catch FieldError: it would end the
// whole read instead of dropping one object.
Vec3 ReadVec3(const Json& value, const char* what) {
    try {
        return detail::ReadVector<3>(value);
    } catch (const FieldError& error) {
        throw ParseError(std::string(what) + ": " + error.what());
    }
}

// Changes only the parts present. For a placed template desc already holds the transform of that
// template's root, so giving position alone moves the copy and keeps its rotation and scale.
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

// Component types must be registered with all their fields beforehand: the result keeps pointers
// to the ComponentType and its FieldInfo entries, and adding fields later could move those
// entries.
ObjectDesc::ComponentDesc ReadComponent(const Json& entry) {
    if (!entry.is_object()) throw ParseError("components: expected an object for each component");
    auto typeField = entry.find("type");
    if (typeField == entry.end()) throw ParseError("components: a component without \"type\"");
    // Found before the loop because the other keys are checked against this type's fields,
    // whatever their order in the file.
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
        std::any decoded;
        try {
            // A plain field is converted once here and the copies reuse the result. A reference
            // has no decode and is only checked for its kind, as there are no objects yet to point
            // to; its decoded value stays empty, which sends BindFields to the JSON.
            if (field->decode)
                decoded = field->decode(it.value());
            else
                field->validate(it.value());
        } catch (const FieldError& error) {
            throw ParseError(typeName + "." + it.key() + ": " + error.what());
        }
        desc.fields.push_back({field, it.value(), std::move(decoded)});
    }
    return desc;
}

std::optional<ObjectDesc> ReadObject(const std::string& file, const Json& node, const std::string& parentPath,
                                     int depth, Measure& measure);

// A child that comes back empty has been logged already and is skipped; the parent and the other
// children stay.
void ReadChildren(const std::string& file, const Json& list, ObjectDesc& desc, const std::string& path, int depth,
                  Measure& measure) {
    if (!list.is_array()) throw ParseError("children: expected an array");
    for (const auto& child : list)
        if (auto read = ReadObject(file, child, path, depth + 1, measure)) desc.children.push_back(std::move(*read));
}

// A copy of another template placed here, read once and reused from then on; a limit passed by the
// whole it makes is thrown on as TemplateLimitError.
std::shared_ptr<const Template> PlacedTemplate(const std::string& nestedPath, const std::string& path, int depth, Measure& measure) {
    Expansion& expansion = Current();
    // Must come before the load: a template on the chain is not cached until its read ends, so
    // loading it again would recurse without end.
    for (const auto& reading : expansion.chain)
        if (reading == nestedPath)
            throw TemplateLimitError("'" + nestedPath + "' places itself (" + Chain(expansion.chain, nestedPath) +
                                     "), so templates would nest without end; they nest at most " +
                                     std::to_string(TemplateLimits::kTemplateDepth) + " deep");
    if (expansion.chain.size() >= static_cast<std::size_t>(TemplateLimits::kTemplateDepth))
        throw TemplateLimitError("templates nest more than " + std::to_string(TemplateLimits::kTemplateDepth) +
                                 " deep (the limit): " + Chain(expansion.chain, nestedPath));
    std::shared_ptr<const Template> inner;
    {
        // Its root takes the level of the placing object, which is open already.
        --expansion.objectDepth;
        // Opens the level again on every way out, a thrown limit included; the depth check further
        // down counts with it open.
        struct Reopen {
            Expansion& expansion;
            ~Reopen() { ++expansion.objectDepth; }
        } reopen{expansion};
        inner = Resources::LoadPlacedTemplate(nestedPath);
    }
    if (!inner) throw ParseError("template '" + nestedPath + "' cannot be loaded");
    if (inner->isScene) throw ParseError("template '" + nestedPath + "' is a scene and cannot be placed");
    // A template from the cache is not read again, so its recorded depth has to be added to the
    // chain. With 3 templates open and an inner templateDepth of 2 the total is 5.
    if (expansion.chain.size() + static_cast<std::size_t>(inner->templateDepth) >
        static_cast<std::size_t>(TemplateLimits::kTemplateDepth))
        throw TemplateLimitError("templates nest more than " + std::to_string(TemplateLimits::kTemplateDepth) +
                                 " deep (the limit): " + Chain(expansion.chain, nestedPath) + " and " +
                                 std::to_string(inner->templateDepth - 1) + " more below it");
    // The placing object and the inner root are one object, hence the minus 1: at open depth 2, an
    // inner depth of 3 reaches level 4.
    if (expansion.objectDepth + inner->objectDepth - 1 > TemplateLimits::kObjectDepth) TooDeep(nestedPath, path);
    // ParseDocument took the inner objects back out of the total after reading them, so first
    // reads and cached ones are added alike: 5 so far and an inner count of 4 make 8.
    expansion.objects += inner->objectCount - 1;  // its root is the placing object, counted already
    if (expansion.objects > TemplateLimits::kObjects) TooManyObjects(nestedPath);
    // Here depth is the placing object's level within this template, while the check above used
    // its level in the whole expansion.
    measure.objectDepth = std::max(measure.objectDepth, depth + inner->objectDepth - 1);
    measure.templateDepth = std::max(measure.templateDepth, 1 + inner->templateDepth);
    return inner;
}

std::optional<ObjectDesc> ReadObject(const std::string& file, const Json& node, const std::string& parentPath,
                                     int depth, Measure& measure) {
    Expansion& expansion = Current();
    struct Level {
        Expansion& expansion;
        explicit Level(Expansion& e) : expansion(e) { ++expansion.objectDepth; }
        ~Level() { --expansion.objectDepth; }
    } level(expansion);
    // Checked before the node is looked at, which bounds the recursion. The message names the
    // parent, as this object's own name is not read yet.
    if (expansion.objectDepth > TemplateLimits::kObjectDepth) TooDeep(file, parentPath);
    // An object dropped later because of an error stays in this count.
    if (++expansion.objects > TemplateLimits::kObjects) TooManyObjects(file);
    measure.objectDepth = std::max(measure.objectDepth, depth);
    std::string path = parentPath;
    try {
        if (!node.is_object()) throw ParseError("expected an object");
        ObjectDesc desc;
        // Handled before the other keys: the inner root's values are the starting point, and the
        // keys of this node override them. Components and children of the inner root are not
        // copied here; Tree puts them together with this node's own.
        auto nested = node.find("template");
        if (nested != node.end()) {
            auto inner = PlacedTemplate(Expect(*nested, "template"), parentPath, depth, measure);
            desc.name = inner->root.name;
            desc.tag = inner->root.tag;
            desc.active = inner->root.active;
            desc.position = inner->root.position;
            desc.rotation = inner->root.rotation;
            desc.scale = inner->root.scale;
            desc.placed = std::move(inner);
        }
        // Paths in the fields of this object and those below it start here if it places a
        // template, until a deeper object starts another one.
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
        // Errors from here on are logged under the object's own path, earlier ones under its
        // parent's.
        path = parentPath.empty() ? desc.name : parentPath + "/" + desc.name;
        if (auto components = node.find("components"); components != node.end()) {
            if (!components->is_array()) throw ParseError("components: expected an array");
            for (const auto& entry : *components) desc.components.push_back(ReadComponent(entry));
        }
        if (auto children = node.find("children"); children != node.end())
            ReadChildren(file, *children, desc, path, depth, measure);
        return desc;
    } catch (const ParseError& error) {
        // TemplateLimitError matches neither handler and travels on, so a passed limit does not
        // end as one dropped object.
        Log::Error("{}: object '{}': {}; the object is left out", file, path.empty() ? "(root)" : path, error.what());
    } catch (const Json::exception& error) {
        Log::Error("{}: object '{}': {}; the object is left out", file, path.empty() ? "(root)" : path, error.what());
    }
    return std::nullopt;
}

}  // namespace

namespace {

std::shared_ptr<Template> ParseDocument(const std::string& path, const Json& document) {
    Expansion& expansion = Current();
    expansion.chain.push_back(path);
    struct Leave {
        Expansion& expansion;
        ~Leave() { expansion.chain.pop_back(); }
    } leave{expansion};
    const std::size_t objectsBefore = expansion.objects;
    auto parsed = std::make_shared<Template>();
    parsed->path = path;
    if (!document.is_object()) {
        Log::Error("{}: expected a JSON object at the top", path);
        return nullptr;
    }
    Measure measure;
    // A scene's root takes no level and is not counted, so each listed object starts at depth 1
    // with an empty parent path. A broken one is left out and the scene still loads, whereas any
    // other template fails together with its root.
    if (auto objects = document.find("objects"); objects != document.end()) {
        parsed->isScene = true;
        parsed->root.startsTemplate = true;
        if (!objects->is_array()) {
            Log::Error("{}: \"objects\" must be an array", path);
            return nullptr;
        }
        for (const auto& node : *objects)
            if (auto object = ReadObject(path, node, "", 1, measure)) parsed->root.children.push_back(std::move(*object));
    } else {
        auto root = ReadObject(path, document, "", 1, measure);
        if (!root) return nullptr;
        parsed->root = std::move(*root);
        // Set after the move, because ReadObject sets it only when the root itself places a
        // template.
        parsed->root.startsTemplate = true;
    }
    // A placed template's objects count once, where it is placed; the running total goes back.
    parsed->objectCount = expansion.objects - objectsBefore;
    expansion.objects = objectsBefore;
    parsed->objectDepth = measure.objectDepth;
    parsed->templateDepth = measure.templateDepth;
    return parsed;
}

}  // namespace

std::shared_ptr<Template> Template::ParsePlaced(const std::string& path, const Json& document) {
    return ParseDocument(path, document);
}

std::shared_ptr<Template> Template::Parse(const std::string& path, const Json& document) {
    // An outermost read starts from nothing, whatever a read around it had open.
    Expansion saved = std::exchange(Current(), Expansion{});
    struct Restore {
        Expansion& saved;
        ~Restore() { Current() = std::move(saved); }
    } restore{saved};
    // Limits passed at any nesting level end here: they are logged under the outermost path, and
    // the whole load gives nullptr.
    try {
        return ParseDocument(path, document);
    } catch (const TemplateLimitError& error) {
        Log::Error("{}: {}; the template is not loaded", path, error.what());
        return nullptr;
    }
}

// ---------------------------------------------------------------- building

namespace {

// One entry for each description that makes up an object, so an object from a placed template has
// several. BindFields follows these pointers, so descriptions and objects must still exist then.
struct Built {
    const ObjectDesc* desc;
    GameObject* object;
    GameObject* referenceRoot;   // paths in this object's fields start here
    bool referenceRootIsVirtual; // a scene: the first path segment names a root object
    std::size_t firstComponent;  // where this description's components start on the object
};

class Context final : public BindContext {
public:
    // A null sceneRoots selects the single-root form, in which root must not be null; Tree ensures
    // that by making the first object its own root.
    Context(GameObject* root, const std::vector<GameObject*>* sceneRoots) : root_(root), sceneRoots_(sceneRoots) {}

    GameObject* ResolveObject(std::string_view path) const override {
        if (sceneRoots_) {
            const std::size_t slash = path.find('/');
            const std::string_view first = path.substr(0, slash);
            // Enemies/Boss looks for a root named Enemies and then for Boss below it. The first
            // root of that name decides; others with the same name are not tried.
            for (GameObject* root : *sceneRoots_) {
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

namespace {

// Builds the objects of one template: first every object and component exists; then plain fields,
// then references.
class TreeBuilder {
public:
    explicit TreeBuilder(const Template& source) : source_(source), built_(TakeSpare()) {}
    ~TreeBuilder() {
        // Emptied before it is handed back, so the next build gets the allocated space without old
        // entries.
        built_.clear();
        Spares().push_back(std::move(built_));
    }
    TreeBuilder(const TreeBuilder&) = delete;
    TreeBuilder& operator=(const TreeBuilder&) = delete;

    std::unique_ptr<GameObject> Tree(const ObjectDesc& desc, GameObject* referenceRoot, bool virtualRoot) {
        auto object = std::make_unique<GameObject>(desc.name);
        GameObject* raw = object.get();
        GameObject* ownRoot = referenceRoot;
        bool ownVirtual = virtualRoot;
        // Paths start at this object if it starts a template or is the first of a single-object
        // build. In a scene, an ordinary object passes on the virtual root instead, and its paths
        // begin with the name of a root object.
        if (desc.startsTemplate || (!virtualRoot && !referenceRoot)) {
            ownRoot = raw;
            ownVirtual = false;
        }
        object->SetTag(desc.tag);
        object->SetActive(desc.active);
        object->transform().SetLocalPosition(desc.position);
        object->transform().SetLocalRotation(desc.rotation);
        object->transform().SetLocalScale(desc.scale);
        // The placed templates' roots, innermost first, then this description itself.
        // Left unset: only the first count are written and read, and clearing all costs more than the rest.
        std::array<const ObjectDesc*, TemplateLimits::kTemplateDepth + 1> levels;
        std::size_t count = 0, components = 0, children = 0;
        // Goes inwards while a placed template's root itself places another; the limit on template
        // depth at parsing keeps the chain within the array.
        for (const ObjectDesc* at = &desc; at && count < levels.size(); at = at->placed ? &at->placed->root : nullptr) {
            levels[count++] = at;
            components += at->components.size();
            children += at->children.size();
        }
        // Reversed so that the placed template's components and children come before those the
        // placing node adds.
        std::reverse(levels.begin(), levels.begin() + static_cast<std::ptrdiff_t>(count));
        // Each list is made once at its full size.
        TemplateBuilder::Reserve(*raw, components, children);
        std::size_t first = 0;
        for (std::size_t i = 0; i < count; ++i) {
            for (const auto& component : levels[i]->components) {
                Component& added = object->AddComponent(component.type->create());
                added.SetEnabled(component.enabled);
            }
            // If the placed root has 2 components and the placing node adds 1, the two entries
            // start at 0 and 2.
            built_.push_back({levels[i], raw, ownRoot, ownVirtual, first});
            first += levels[i]->components.size();
        }
        for (std::size_t i = 0; i < count; ++i)
            for (const auto& child : levels[i]->children)
                TemplateBuilder::Append(*raw, Tree(child, ownRoot, ownVirtual));
        return object;
    }

    // To be called after the last Tree call, since a reference may name an object of a later tree.
    // sceneRoots matters only to entries with a virtual root.
    void BindFields(const std::vector<GameObject*>& sceneRoots) {
        for (int pass = 0; pass < 2; ++pass) {
            const bool references = pass == 1;
            for (const Built& entry : built_) {
                Context context(entry.referenceRoot, entry.referenceRootIsVirtual ? &sceneRoots : nullptr);
                const auto& components = entry.object->Components();
                for (std::size_t i = 0; i < entry.desc->components.size(); ++i) {
                    const auto& componentDesc = entry.desc->components[i];
                    for (const auto& field : componentDesc.fields) {
                        // Two passes over everything, so a setter for a reference runs when the
                        // plain fields of all objects have been handled.
                        if (field.info->isReference != references) continue;
                        // An entry starting at 2 finds its first component at index 2. This holds
                        // only while the order of the object's components is unchanged, so setters
                        // must not remove any.
                        Component& target = *components[entry.firstComponent + i];
                        try {
                            // Empty for references, and for a plain value that DescribeObject
                            // could not decode; both are read from the JSON now.
                            if (field.decoded.has_value())
                                field.info->assign(target, field.decoded);
                            else
                                field.info->read(target, field.value, context);
                        } catch (const std::exception& error) {
                            // Only this field is skipped; the remaining fields are still bound and
                            // the tree is kept.
                            Log::Error("{}: object '{}': {}.{}: {}", source_.path, entry.object->Path(),
                                       componentDesc.type->name, field.info->name, error.what());
                        }
                    }
                }
            }
        }
    }

private:
    // The lists of builds in progress, kept for the next ones; a build inside a build takes another.
    static std::vector<std::vector<Built>>& Spares() {
        static std::vector<std::vector<Built>> spares;
        return spares;
    }
    static std::vector<Built> TakeSpare() {
        auto& spares = Spares();
        if (spares.empty()) return {};
        std::vector<Built> list = std::move(spares.back());
        spares.pop_back();
        return list;
    }

    const Template& source_;
    std::vector<Built> built_;
};

}  // namespace

// Zero reserves nothing; any other count reserves at least kComponentsReserved, so a short list
// can still grow without a new allocation.
void TemplateBuilder::Reserve(GameObject& object, std::size_t components, std::size_t children) {
    if (components > 0) object.components_.reserve(std::max(components, GameObject::kComponentsReserved));
    if (children > 0) object.children_.reserve(std::max(children, GameObject::kComponentsReserved));
}

void TemplateBuilder::Append(GameObject& parent, std::unique_ptr<GameObject> child) {
    parent.AppendChild(std::move(child));
}

std::vector<std::unique_ptr<GameObject>> TemplateBuilder::Build(const Template& source) {
    std::vector<std::unique_ptr<GameObject>> trees;
    std::vector<GameObject*> sceneRoots;
    TreeBuilder builder(source);
    if (source.isScene) {
        trees.reserve(source.root.children.size());
        sceneRoots.reserve(source.root.children.size());
        for (const auto& desc : source.root.children) {
            // Marks paths as starting with a root's name. Binding waits until the loop has ended,
            // so the first root can refer to the last.
            trees.push_back(builder.Tree(desc, nullptr, true));
            sceneRoots.push_back(trees.back().get());
        }
    } else {
        trees.push_back(builder.Tree(source.root, nullptr, false));
    }
    builder.BindFields(sceneRoots);
    return trees;
}

// Builds source.root as an object whatever isScene says, so callers have to rule out scenes first,
// as Instantiate does.
std::unique_ptr<GameObject> TemplateBuilder::BuildObject(const Template& source) {
    TreeBuilder builder(source);
    std::unique_ptr<GameObject> tree = builder.Tree(source.root, nullptr, false);
    static const std::vector<GameObject*> noSceneRoots;
    builder.BindFields(noSceneRoots);
    return tree;
}

namespace {
class DescribeContext final : public BindContext {
public:
    explicit DescribeContext(GameObject& root) : root_(root) {}
    GameObject* ResolveObject(std::string_view path) const override { return root_.FindChild(path); }
    // Climbs from the object to the root gathering names, then joins them backwards: C, B gives
    // B/C. The root itself gives an empty path, which is a value. nullopt means the climb never
    // met the root, and the handle codec then writes a raw handle.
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
        for (const auto& field : type->fields) {
            // A plain field is decoded at once, so it is stored through assign like one read from
            // a file.
            ObjectDesc::ComponentDesc::Field copied{&field, field.write(*component, context), {}};
            if (field.decode) {
                try {
                    copied.decoded = field.decode(copied.value);
                } catch (const std::exception&) {
                    // Left to the copy, whose read of the value says what is wrong with it.
                }
            }
            componentDesc.fields.push_back(std::move(copied));
        }
        // Fields are bound in list order, so sorting makes the setters run by field name and not
        // by order of registration.
        std::sort(componentDesc.fields.begin(), componentDesc.fields.end(),
                  [](const auto& a, const auto& b) { return a.info->name < b.info->name; });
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
    // DescribeContext writes paths from the original, so the copy's root is the point they have to
    // start from.
    desc.startsTemplate = true;
    return desc;
}

}  // namespace platform
