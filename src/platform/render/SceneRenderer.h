#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/ShapeRenderer.h"
#include "platform/render/Gl.h"
#include "platform/render/Materials.h"
#include "platform/render/RunnerPose.h"
#include "platform/render/SkyPass.h"
#include "platform/render/TriangleBatch.h"

namespace platform {
class Engine;
class GameObject;
class ParticleEffect;
class SpriteRenderer;
class TextMesh;
}  // namespace platform

namespace platform::render {

class ImageCache;
class TextCache;
class UnlitShader;

// Draws the 3D scene from the main camera: sky gradient, lit shapes with a shadow map, distance fog,
// 3D text, sprites and particles. Shapes of one kind go out in one instanced draw.
class SceneRenderer {
public:
    SceneRenderer(TextCache& text, ImageCache& images, const UnlitShader& unlit);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws into the current framebuffer's viewport of the given size in pixels.
    void Draw(Engine& engine, Vec2 viewportSize);

    std::size_t ShapesDrawn() const { return shapesDrawn_; }

private:
    struct Instance {
        Mat4 model;
        Color color;
    };
    struct TextItem {
        Mat4 model;
        const TextMesh* text;
    };
    struct SpriteItem {
        Mat4 model;
        const SpriteRenderer* sprite;
    };
    struct ShapeBatch;

    // Compiles the programs and makes the meshes and the shadow map when the first scene with a camera
    // is drawn, so the splash, drawn before the scene loads, waits for none of it.
    void Prepare();
    void Collect(GameObject& object, const Mat4& parentWorld, const PoseContext* pose);
    // Whether the shadow map already holds these casters seen by this light: a scene where nothing that
    // casts a shadow moves (the title screen) keeps its map, which saves a software renderer the wait
    // for a second pass every frame.
    bool ShadowMapCurrent(const Mat4& lightViewProjection) const;
    void DrawShadowMap(const Mat4& lightViewProjection);
    void DrawShapes(const Program& program, bool transparent);
    // Moves the opaque spheres and cylinders drawn smaller than a few pixels to the coarse ones' lists.
    void UseCoarseShapes(const Mat4& view, float pixelsPerUnitAtUnitDepth);
    void DrawUnlit(const Mat4& viewProjection, const Mat4& cameraWorld);

    TextCache& text_;
    ImageCache& images_;
    const UnlitShader& unlit_;
    Materials materials_;
    Program shapeProgram_;
    Program depthProgram_;
    // One per Shape, and last the coarse sphere and cylinder for those a few pixels across.
    static constexpr std::size_t kKinds = 7;
    static constexpr std::size_t kCoarseSphere = 5;
    static constexpr std::size_t kCoarseCylinder = 6;
    std::vector<std::unique_ptr<ShapeBatch>> batches_;
    std::array<std::vector<Instance>, kKinds> opaque_;
    std::array<std::vector<Instance>, kKinds> transparent_;
    std::array<std::vector<Instance>, kKinds> shadowCasters_;
    std::array<std::vector<Instance>, kKinds> renderedCasters_;  // what the shadow map holds
    Mat4 renderedLightViewProjection_{1};
    bool shadowMapValid_ = false;
    std::vector<TextItem> texts_;
    std::vector<SpriteItem> sprites_;
    std::vector<const ParticleEffect*> particles_;
    TriangleBatch unlit3d_;  // 3D text, sprites and particles
    SkyPass sky_;
    GlSampler linear_;
    GLuint shadowFramebuffer_ = 0;
    GlTexture shadowTexture_;
    std::size_t shapesDrawn_ = 0;
    bool prepared_ = false;
};

// The view matrix of a camera at a world pose, from the game's left-handed axes to OpenGL's.
Mat4 ViewMatrix(Vec3 position, Quat rotation);

}  // namespace platform::render
