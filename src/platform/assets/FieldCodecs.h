/*
 * Converts component fields between template JSON and C++ values, with one FieldCodec
 * specialisation per supported member type. TypeBuilder picks the codec by the member's type and
 * wraps it into a FieldInfo: Validate checks a value without a scene, Read yields it, Write turns
 * a live value back into JSON. A value of the wrong kind raises FieldError. kIsReference splits
 * the codecs: plain values are decoded once and stored into many copies, while handles need a
 * BindContext and objects that already exist.
 */
#pragma once

// How each kind of component field is read from and written to template JSON.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/ComponentRegistry.h"

namespace platform::detail {

inline std::string TypeName(const Json& value) { return value.type_name(); }

// A whole number is accepted for a floating-point member but not the reverse: 3 reads as 3.0f,
// while 3.0 is refused for an int because the parser stores it as a floating-point number.
template <class M>
struct NumberCodec {
    static constexpr bool kIsReference = false;
    static void Validate(const Json& value) {
        if (!value.is_number()) throw FieldError("expected a number, found " + TypeName(value));
        if constexpr (std::is_integral_v<M>) {
            if (!value.is_number_integer()) throw FieldError("expected a whole number");
        }
    }
    static M Read(const Json& value, const BindContext&) {
        Validate(value);
        return value.get<M>();
    }
    static Json Write(M value, const BindContext&) { return value; }
};

template <>
struct FieldCodec<int> : NumberCodec<int> {};
template <>
struct FieldCodec<std::int64_t> : NumberCodec<std::int64_t> {};
template <>
struct FieldCodec<float> : NumberCodec<float> {};
template <>
struct FieldCodec<double> : NumberCodec<double> {};

template <>
struct FieldCodec<bool> {
    static constexpr bool kIsReference = false;
    static void Validate(const Json& value) {
        if (!value.is_boolean()) throw FieldError("expected true or false, found " + TypeName(value));
    }
    static bool Read(const Json& value, const BindContext&) {
        Validate(value);
        return value.get<bool>();
    }
    static Json Write(bool value, const BindContext&) { return value; }
};

template <>
struct FieldCodec<std::string> {
    static constexpr bool kIsReference = false;
    static void Validate(const Json& value) {
        if (!value.is_string()) throw FieldError("expected a string, found " + TypeName(value));
    }
    static std::string Read(const Json& value, const BindContext&) {
        Validate(value);
        return value.get<std::string>();
    }
    static Json Write(const std::string& value, const BindContext&) { return value; }
};

// Checks only that the path is a string; whether the template exists is not looked at here.
template <>
struct FieldCodec<TemplateRef> {
    static constexpr bool kIsReference = false;
    static void Validate(const Json& value) { FieldCodec<std::string>::Validate(value); }
    static TemplateRef Read(const Json& value, const BindContext& ctx) {
        return {FieldCodec<std::string>::Read(value, ctx)};
    }
    static Json Write(const TemplateRef& value, const BindContext&) { return value.path; }
};

// The array must hold exactly N entries, which is checked before one is indexed. Whole numbers are
// fine as entries: [1, 2, 3] gives (1.0, 2.0, 3.0).
template <int N>
inline glm::vec<N, float> ReadVector(const Json& value) {
    if (!value.is_array() || value.size() != N) throw FieldError("expected an array of " + std::to_string(N) + " numbers");
    glm::vec<N, float> v;
    for (int i = 0; i < N; ++i) {
        if (!value[i].is_number()) throw FieldError("expected an array of numbers");
        v[i] = value[i].get<float>();
    }
    return v;
}
template <int N>
inline Json WriteVector(const glm::vec<N, float>& v) {
    Json out = Json::array();
    for (int i = 0; i < N; ++i) out.push_back(v[i]);
    return out;
}

template <int N>
struct VectorCodec {
    static constexpr bool kIsReference = false;
    // Runs the full read and drops the result, so checking and reading accept the same values.
    static void Validate(const Json& value) { (void)ReadVector<N>(value); }
    static glm::vec<N, float> Read(const Json& value, const BindContext&) { return ReadVector<N>(value); }
    static Json Write(const glm::vec<N, float>& value, const BindContext&) { return WriteVector<N>(value); }
};
template <>
struct FieldCodec<Vec2> : VectorCodec<2> {};
template <>
struct FieldCodec<Vec3> : VectorCodec<3> {};
template <>
struct FieldCodec<Vec4> : VectorCodec<4> {};

// A rotation is three Euler angles in the file, so an array of four numbers is refused. A Quat
// field copied from a live object passes through Euler angles too, unlike the object's own
// transform.
template <>
struct FieldCodec<Quat> {
    static constexpr bool kIsReference = false;
    static void Validate(const Json& value) { (void)ReadVector<3>(value); }
    static Quat Read(const Json& value, const BindContext&) { return EulerToQuat(ReadVector<3>(value)); }
    static Json Write(const Quat& value, const BindContext&) { return WriteVector<3>(QuatToEuler(value)); }
};

// Colours are [r, g, b], [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
Color ParseColor(const Json& value);
Json WriteColor(const Color& color);

template <>
struct FieldCodec<Color> {
    static constexpr bool kIsReference = false;
    static void Validate(const Json& value) { (void)ParseColor(value); }
    static Color Read(const Json& value, const BindContext&) { return ParseColor(value); }
    static Json Write(const Color& value, const BindContext&) { return WriteColor(value); }
};

// References: a path relative to the template root, or null for none.
template <class T>
struct FieldCodec<Handle<T>> {
    // Makes TypeBuilder leave decode and assign empty, so the value stays JSON and is read for
    // each copy once its objects exist.
    static constexpr bool kIsReference = true;
    static void Validate(const Json& value) {
        if (!value.is_null() && !value.is_string() && !value.is_object())
            throw FieldError("expected a path inside the template, found " + TypeName(value));
    }
    static Handle<T> Read(const Json& value, const BindContext& ctx) {
        Validate(value);
        if (value.is_null()) return {};
        if (value.is_object()) {  // a reference kept as it was while copying a live object
            // The slot and generation written by Write name one live object, so the context is not
            // asked. A target that is not a T turns into a null pointer here, not into a
            // FieldError.
            auto target = Handle<Object>::FromRaw(value.at("slot").get<std::uint32_t>(), value.at("gen").get<std::uint32_t>());
            return Handle<T>(dynamic_cast<T*>(target.Get()));
        }
        const std::string& path = value.get_ref<const std::string&>();
        GameObject* object = ctx.ResolveObject(path);
        if (!object) throw FieldError("no object at '" + path + "'");
        if constexpr (std::is_same_v<T, GameObject>) {
            return Handle<GameObject>(object);
        } else {
            T* component = object->GetComponent<T>();
            if (!component) throw FieldError("'" + path + "' has no component of the field's type");
            return Handle<T>(component);
        }
    }
    static Json Write(const Handle<T>& value, const BindContext& ctx) {
        T* target = value.Get();
        if (!target) return nullptr;
        const GameObject* object;
        if constexpr (std::is_same_v<T, GameObject>) {
            object = target;
        } else {
            object = &target->gameObject();
        }
        // A target inside the copied tree is written as a path, so the copy's field points at the
        // copy's own object. One outside has no path and is written as a raw handle, so the copy
        // keeps the original's target. An empty path still counts: it names the root.
        if (auto path = ctx.RelativePath(*object)) return *path;
        auto [slot, gen] = Handle<Object>(static_cast<Object*>(target)).Raw();
        return Json{{"slot", slot}, {"gen", gen}};
    }
};

template <class M>
struct FieldCodec<std::vector<M>> {
    // A list is a reference field when its elements are, so lists of handles are bound in the
    // later step like single handles.
    static constexpr bool kIsReference = FieldCodec<M>::kIsReference;
    static void Validate(const Json& value) {
        if (!value.is_array()) throw FieldError("expected an array, found " + TypeName(value));
        for (const auto& item : value) FieldCodec<M>::Validate(item);
    }
    static std::vector<M> Read(const Json& value, const BindContext& ctx) {
        Validate(value);
        std::vector<M> out;
        for (const auto& item : value) out.push_back(FieldCodec<M>::Read(item, ctx));
        return out;
    }
    static Json Write(const std::vector<M>& value, const BindContext& ctx) {
        // Made an array up front so that an empty vector is written as [] and not as null, which
        // Validate refuses.
        Json out = Json::array();
        for (const auto& item : value) out.push_back(FieldCodec<M>::Write(item, ctx));
        return out;
    }
};

}  // namespace platform::detail
