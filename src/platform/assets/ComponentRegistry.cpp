/*
 * Finds registered component types by name or by instance, and converts colours between JSON and
 * Color. ParseColor takes hex text or an array of numbers and throws FieldError for other input;
 * WriteColor produces a four-number array that ParseColor can read back.
 */
#include "platform/assets/ComponentRegistry.h"

#include <cstdio>

namespace platform {

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    // The result points at the registry's own entry, not at a copy.
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
}

// Asks the types one by one in the container's order; the first that accepts the component wins.
const ComponentType* ComponentRegistry::TypeOf(const Component& component) const {
    for (const auto& [name, type] : types_)
        if (type.isInstance(component)) return &type;
    return nullptr;
}

namespace detail {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" or "#RRGGBBAA" of hex digits only, read without sscanf (a few thousand a scene load).
bool ReadPlainHexColor(const std::string& text, unsigned channels[4]) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    // Takes two digits at a time, and i / 2 maps positions 1, 3, 5 and 7 to channels 0 to 3:
    // "#FF8000" gives 255, 128 and 0. With seven characters channel 3 is not written, so the
    // caller's 255 leaves the colour opaque.
    for (std::size_t i = 1; i < text.size(); i += 2) {
        const int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return false;
        channels[i / 2] = static_cast<unsigned>(high * 16 + low);
    }
    return true;
}

}  // namespace

Color ParseColor(const Json& value) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        if (unsigned channels[4] = {0, 0, 0, 255}; ReadPlainHexColor(text, channels))
            return {channels[0] / 255.0f, channels[1] / 255.0f, channels[2] / 255.0f, channels[3] / 255.0f};
        // Anything else reads as it always has.
        int read = 0;
        if (text.size() == 7 && text[0] == '#') read = std::sscanf(text.c_str(), "#%02x%02x%02x", &r, &g, &b);
        if (text.size() == 9 && text[0] == '#') read = std::sscanf(text.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a);
        // Text of another length or without "#" leaves read at 0 and ends here as well.
        if (read < 3) throw FieldError("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
        // Alpha starts at 1, so three numbers give an opaque colour. Array channels are taken as
        // they stand, not divided by 255 like the hex digits.
        float c[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_number()) throw FieldError("expected colour channels as numbers");
            c[i] = value[i].get<float>();
        }
        return {c[0], c[1], c[2], c[3]};
    }
    throw FieldError("expected a colour [r, g, b], [r, g, b, a] or \"#RRGGBB\"");
}

Json WriteColor(const Color& color) { return Json::array({color.r, color.g, color.b, color.a}); }

}  // namespace detail
}  // namespace platform
