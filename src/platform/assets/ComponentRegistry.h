#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {

// A field that names another template by resource path, loaded when the game needs it.
struct TemplateRef {
    std::string path;
    bool Empty() const { return path.empty(); }
};

// What a field binder may ask while reading a template: objects of the template by relative path.
class BindContext {
public:
    virtual ~BindContext() = default;
    // Resolves a path relative to the template root ("" or "." is the root); nullptr when absent.
    virtual GameObject* ResolveObject(std::string_view path) const = 0;
    // The path of a live object relative to the copy's root, for copying live objects; empty optional
    // when the object lies outside the copied tree.
    virtual std::optional<std::string> RelativePath(const GameObject& object) const = 0;
};

// Thrown by binders for a value of the wrong type; the loader adds the file and the object path.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace detail {
template <class M>
struct FieldCodec;  // Read(json, ctx) -> M and Write(M, ctx) -> json, specialised in FieldCodecs.h
}

// The context of values that name no object: plain fields are read without a scene.
class NoObjectsContext final : public BindContext {
public:
    GameObject* ResolveObject(std::string_view) const override { return nullptr; }
    std::optional<std::string> RelativePath(const GameObject&) const override { return std::nullopt; }
};

struct FieldInfo {
    std::string name;
    // Checks a value without a scene, at load time; throws FieldError.
    std::function<void(const Json&)> validate;
    // Stores a value into a component; references are resolved through the context.
    std::function<void(Component&, const Json&, const BindContext&)> read;
    // Plain fields only (empty for references): the value read once into the member's own type, when
    // the file is read (throws FieldError as validate does), and that value stored into a component at
    // each copy, so copies skip the reading.
    std::function<std::any(const Json&)> decode;
    std::function<void(Component&, const std::any&)> assign;
    // The component's current value as JSON, for copying live objects.
    std::function<Json(const Component&, const BindContext&)> write;
    bool isReference = false;  // bound after every object of the copy exists
};

struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::function<bool(const Component&)> isInstance;
    std::vector<FieldInfo> fields;
    const FieldInfo* FindField(std::string_view field) const {
        for (const auto& info : fields)
            if (info.name == field) return &info;
        return nullptr;
    }
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& type) : type_(&type) {}

    // A member field: bool, int, int64, float, double, std::string, Vec2/3/4, Quat (Euler angles in
    // the file), Color, TemplateRef, Handle<GameObject>, Handle<SomeComponent>, std::vector of these.
    template <class M>
    TypeBuilder& Field(std::string name, M T::*member) {
        using Codec = detail::FieldCodec<M>;
        FieldInfo info;
        info.name = std::move(name);
        info.isReference = Codec::kIsReference;
        info.validate = [](const Json& value) { Codec::Validate(value); };
        info.read = [member](Component& c, const Json& value, const BindContext& ctx) {
            static_cast<T&>(c).*member = Codec::Read(value, ctx);
        };
        info.write = [member](const Component& c, const BindContext& ctx) {
            return Codec::Write(static_cast<const T&>(c).*member, ctx);
        };
        if constexpr (!Codec::kIsReference) {
            info.decode = [](const Json& value) { return std::any(Codec::Read(value, NoObjectsContext())); };
            info.assign = [member](Component& c, const std::any& value) {
                static_cast<T&>(c).*member = *std::any_cast<M>(&value);
            };
        }
        type_->fields.push_back(std::move(info));
        return *this;
    }

    // A field behind a getter and a setter, for values that need work when they change.
    template <class M>
    TypeBuilder& Property(std::string name, std::function<M(const T&)> get, std::function<void(T&, M)> set) {
        using Codec = detail::FieldCodec<M>;
        FieldInfo info;
        info.name = std::move(name);
        info.isReference = Codec::kIsReference;
        info.validate = [](const Json& value) { Codec::Validate(value); };
        info.read = [set](Component& c, const Json& value, const BindContext& ctx) {
            set(static_cast<T&>(c), Codec::Read(value, ctx));
        };
        info.write = [get](const Component& c, const BindContext& ctx) {
            return Codec::Write(get(static_cast<const T&>(c)), ctx);
        };
        if constexpr (!Codec::kIsReference) {
            info.decode = [](const Json& value) { return std::any(Codec::Read(value, NoObjectsContext())); };
            info.assign = [set](Component& c, const std::any& value) {
                set(static_cast<T&>(c), *std::any_cast<M>(&value));
            };
        }
        type_->fields.push_back(std::move(info));
        return *this;
    }

    // An enumeration written as one of the given names.
    template <class E>
    TypeBuilder& Enum(std::string name, E T::*member, std::vector<std::pair<std::string, E>> names) {
        FieldInfo info;
        info.name = std::move(name);
        auto find = [names](const Json& value) -> E {
            if (value.is_string())
                for (auto& [text, item] : names)
                    if (text == value.get<std::string>()) return item;
            std::string choices;
            for (auto& entry : names) choices += (choices.empty() ? "" : ", ") + entry.first;
            throw FieldError("expected one of: " + choices);
        };
        info.validate = [find](const Json& value) { (void)find(value); };
        info.read = [member, find](Component& c, const Json& value, const BindContext&) {
            static_cast<T&>(c).*member = find(value);
        };
        info.decode = [find](const Json& value) { return std::any(find(value)); };
        info.assign = [member](Component& c, const std::any& value) {
            static_cast<T&>(c).*member = *std::any_cast<E>(&value);
        };
        info.write = [member, names](const Component& c, const BindContext&) -> Json {
            for (auto& [text, item] : names)
                if (item == static_cast<const T&>(c).*member) return text;
            return names.empty() ? Json() : Json(names.front().first);
        };
        type_->fields.push_back(std::move(info));
        return *this;
    }

private:
    ComponentType* type_;
};

// Maps the type names used in templates to C++ component types and their fields.
class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    // Registers T under a name; T::Reflect(TypeBuilder<T>&) is called when T declares it.
    template <class T>
    TypeBuilder<T> Add(std::string name) {
        static_assert(std::is_base_of_v<Component, T>);
        auto& type = types_[name];
        type = ComponentType{};
        type.name = name;
        type.create = [] { return std::make_unique<T>(); };
        type.isInstance = [](const Component& c) { return typeid(c) == typeid(T); };
        TypeBuilder<T> builder(type);
        if constexpr (requires(TypeBuilder<T>& b) { T::Reflect(b); }) T::Reflect(builder);
        return builder;
    }

    const ComponentType* Find(std::string_view name) const;
    const ComponentType* TypeOf(const Component& component) const;
    bool Empty() const { return types_.empty(); }

private:
    std::map<std::string, ComponentType, std::less<>> types_;
};

}  // namespace platform

#include "platform/assets/FieldCodecs.h"
