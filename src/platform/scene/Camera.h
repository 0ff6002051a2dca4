#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

// A perspective camera: vertical field of view, clip planes, the sky gradient and the distance fog.
class Camera : public Component {
public:
    float FieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees);
    float NearClip() const { return nearClip_; }
    float FarClip() const { return farClip_; }
    void SetClipPlanes(float nearClip, float farClip);

    // The sky is drawn as a gradient from the horizon colour up to the top colour; fog fades to the horizon.
    const Color& SkyTopColor() const { return skyTop_; }
    const Color& SkyHorizonColor() const { return skyHorizon_; }
    const Color& ClearColor() const { return skyHorizon_; }
    void SetSkyColors(const Color& top, const Color& horizon) {
        skyTop_ = top;
        skyHorizon_ = horizon;
    }
    // Where it draws from, beside its transform: an offset along its own right, up and forward axes
    // (a shake); the transform stays where the game put it.
    const Vec3& DrawOffset() const { return drawOffset_; }
    void SetDrawOffset(const Vec3& offset) { drawOffset_ = offset; }

    float FogStart() const { return fogStart_; }
    float FogEnd() const { return fogEnd_; }

    // The camera that draws the scene: the active one on "Main Camera" or tagged "MainCamera", else the
    // first.
    static Camera* Main();

    template <class B>
    static void Reflect(B& type) {
        type.Property("fieldOfView", std::function<float(const Camera&)>(&Camera::FieldOfView),
                      std::function<void(Camera&, float)>(&Camera::SetFieldOfView));
        type.Field("near", &Camera::nearClip_);
        type.Field("far", &Camera::farClip_);
        type.Field("skyTop", &Camera::skyTop_);
        type.Field("skyHorizon", &Camera::skyHorizon_);
        type.Field("fogStart", &Camera::fogStart_);
        type.Field("fogEnd", &Camera::fogEnd_);
    }

private:
    float fieldOfView_ = 60.0f;
    float nearClip_ = 0.3f;
    float farClip_ = 1000.0f;
    // A clear blue that a white track stands out against, paler towards the horizon.
    Color skyTop_{0.27f, 0.55f, 0.95f, 1};
    Color skyHorizon_{0.68f, 0.84f, 0.98f, 1};
    float fogStart_ = 40.0f;
    float fogEnd_ = 140.0f;
    Vec3 drawOffset_{0, 0, 0};
};

}  // namespace platform
