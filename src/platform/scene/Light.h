/*
 * Holds a directional light's settings as plain values, set through reflection or the setters and
 * read back through the getters. Nothing here is cached or computed except the direction, which is
 * worked out from the transform on each call.
 */
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

// A directional light shining along its object's forward axis, with the scene's ambient light.
class Light : public Component {
public:
    const Color& LightColor() const { return color_; }
    float Intensity() const { return intensity_; }
    const Color& AmbientColor() const { return ambient_; }
    bool CastsShadows() const { return shadows_; }
    float ShadowStrength() const { return shadowStrength_; }
    void SetColor(const Color& color) { color_ = color; }
    void SetIntensity(float intensity) { intensity_ = intensity; }
    void SetAmbientColor(const Color& ambient) { ambient_ = ambient; }
    void SetShadows(bool on) { shadows_ = on; }

    // Direction the light travels, in world space.
    Vec3 Direction() const;

    // Binds the private fields directly, so values arriving this way do not pass through the
    // setters and are not range checked. The shadow strength has no setter, so this binding is
    // what lets it differ from its default.
    template <class B>
    static void Reflect(B& type) {
        type.Field("color", &Light::color_);
        type.Field("intensity", &Light::intensity_);
        type.Field("ambient", &Light::ambient_);
        type.Field("shadows", &Light::shadows_);
        type.Field("shadowStrength", &Light::shadowStrength_);
    }

private:
    Color color_{0.85f, 0.82f, 0.78f, 1};
    float intensity_ = 1.0f;
    Color ambient_{0.45f, 0.49f, 0.58f, 1};
    bool shadows_ = true;
    float shadowStrength_ = 0.6f;
};

}  // namespace platform
