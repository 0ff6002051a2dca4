/*
 * Draws the 3D world as the main camera sees it. Each frame empties its lists, walks the object
 * tree to fill them, drops shapes outside the view and moves small round ones to coarse meshes.
 * Then come the shadow map, opaque shapes, sky, transparent shapes and last the text, sprites and
 * particles. A shape's kind is an index that must mean the same mesh in the lists, the batches and
 * the culling boxes. The shadow map is kept between frames and drawn again when its casters or the
 * light's view change.
 */
#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/scene/Animator.h"
#include "platform/scene/Camera.h"
#include "platform/core/Engine.h"
#include "platform/render/ImageCache.h"
#include "platform/scene/Light.h"
#include "platform/scene/ParticleEffect.h"
#include "platform/scene/TextMesh.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/render/Culling.h"
#include "platform/render/Meshes.h"
#include "platform/render/ShadowProjection.h"
#include "platform/render/SkyPass.h"
#include "platform/render/TextCache.h"
#include "platform/render/UnlitShader.h"

namespace platform::render {
namespace {

constexpr int kShadowMapSize = 1024;
// The shadowed part of the world: a square of this half size around a point ahead of the camera. Further
// away shadows are small on screen and fade out towards the square's edge.
constexpr float kShadowHalfExtent = 18.0f;
// Less than the half size, so the camera itself stays inside the square while most of the square
// lies ahead of it.
constexpr float kShadowFocusAhead = 12.0f;
// Spheres and cylinders whose radius on screen is below this many pixels are drawn coarse: the coarse
// shape's outline stays within a fifth of a pixel of the round one there.
constexpr float kCoarseRadius = 6.0f;

// Light is worked out per vertex, where it is cheap: the track is built of flat faces, on which it is
// exact, and the runner's round shapes are finely divided. Per pixel remain the shadow and the fog,
// the two that change across a face: software renderers run the fragment shader for every pixel of a
// floor that fills most of the screen.
const char* kShapeVertex = R"(#version 300 es
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 model0;
layout(location = 3) in vec4 model1;
layout(location = 4) in vec4 model2;
layout(location = 5) in vec4 model3;
layout(location = 6) in vec4 color;
uniform mat4 viewProjection;
uniform mat4 shadowMatrix;  // world to shadow map coordinates in 0..1 (an orthographic light)
uniform vec3 lightDirection;
uniform vec3 lightColor;
uniform vec3 ambient;
uniform vec3 cameraPosition;
uniform vec3 cameraForward;
uniform vec2 fogRange;  // start, 1 / (end - start)
// Three varyings rather than five: a software renderer sets up and interpolates each one per triangle.
out vec4 vShadedFog;   // the colour where the sun does not reach; the fog's depth
out vec4 vSunlitAlpha; // what the sun adds where it does; the alpha
out vec3 vShadow;
void main() {
    mat4 model = mat4(model0, model1, model2, model3);
    vec4 world = model * vec4(position, 1.0);
    // For rotation times scale, M * (n / s^2) points along the inverse transpose, without inverting.
    vec3 scale2 = vec3(dot(model0.xyz, model0.xyz), dot(model1.xyz, model1.xyz), dot(model2.xyz, model2.xyz));
    vec3 n = normalize(mat3(model) * (normal / max(scale2, vec3(1e-8))));
    vec3 toEye = cameraPosition - world.xyz;
    vec3 viewDir = toEye * inversesqrt(max(dot(toEye, toEye), 1e-8));
    vec3 toLight = -lightDirection;
    float diffuse = max(dot(n, toLight), 0.0);
    vec3 hemisphere = ambient * (0.975 + 0.175 * n.y);
    float h = max(dot(n, normalize(viewDir + toLight)), 0.0);
    float h2 = h * h, h4 = h2 * h2;
    float specular = h4 * h4 * h4 * 0.2;  // h^12
    float edgeOn = 1.0 - max(dot(n, viewDir), 0.0);
    float rim = edgeOn * edgeOn * edgeOn * 0.12;
    vShadedFog.rgb = color.rgb * hemisphere * 0.75 + vec3(rim);
    vSunlitAlpha.rgb = color.rgb * (hemisphere * 0.25 + lightColor * diffuse) + lightColor * specular;
    // Depth along the view is affine across a face, so it interpolates exactly (the distance would not).
    vShadedFog.a = (dot(-toEye, cameraForward) - fogRange.x) * fogRange.y;
    vSunlitAlpha.a = color.a;
    vShadow = (shadowMatrix * world).xyz;
    gl_Position = viewProjection * world;
}
)";

// With a shadow strength of 0.6, a fully shadowed pixel keeps 0.4 of the sun's part. The knee
// turns 1.2 into 0.8 + 0.4 / 3, about 0.93, and approaches 1 without reaching it. Squaring the fog
// keeps near things clear: halfway through the range it is 0.25.
const char* kShapeFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec4 vShadedFog;
in vec4 vSunlitAlpha;
in vec3 vShadow;
uniform vec3 fogColor;
uniform float shadowStrength;
uniform sampler2DShadow shadowMap;
out vec4 fragColor;

void main() {
    vec2 edge = abs(vShadow.xy * 2.0 - 1.0);
    float reach = shadowStrength * (1.0 - smoothstep(0.75, 1.0, max(edge.x, edge.y)));
    // One bilinear comparison (four texels): software renderers pay for every extra tap on every pixel.
    float lit = 1.0 - reach + reach * texture(shadowMap, vShadow);
    vec3 color = vShadedFog.rgb + vSunlitAlpha.rgb * lit;
    // A soft knee above 0.8 keeps sunlit white surfaces from burning out flat.
    vec3 over = max(color - 0.8, 0.0);
    color = min(color, 0.8) + over / (1.0 + over * 5.0);
    float fog = clamp(vShadedFog.a, 0.0, 1.0);
    fragColor = vec4(mix(color, fogColor, fog * fog), vSunlitAlpha.a);
}
)";

// The attribute locations match those of the shape shader, so the same vertex arrays serve both
// programs; the normal and the colour are simply not read.
const char* kDepthVertex = R"(#version 300 es
layout(location = 0) in vec3 position;
layout(location = 2) in vec4 model0;
layout(location = 3) in vec4 model1;
layout(location = 4) in vec4 model2;
layout(location = 5) in vec4 model3;
uniform mat4 lightViewProjection;
void main() {
    gl_Position = lightViewProjection * mat4(model0, model1, model2, model3) * vec4(position, 1.0);
}
)";

const char* kDepthFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Each unit shape's mesh fits in this box about its origin (see Meshes.cpp).
Vec3 HalfExtents(std::size_t kind) {
    // The coarse sphere and cylinder have the full ones' sizes.
    const std::size_t shape = kind == 5 ? static_cast<std::size_t>(Shape::Sphere)
                              : kind == 6 ? static_cast<std::size_t>(Shape::Cylinder)
                                          : kind;
    // These are sizes before the instance's matrix scales them: a cylinder or capsule is 2 units
    // tall along y, and a plane is 10 by 10 with no thickness.
    switch (static_cast<Shape>(shape)) {
        case Shape::Box:
        case Shape::Sphere:
            return Vec3(0.5f);
        case Shape::Cylinder:
        case Shape::Capsule:
            return {0.5f, 1.0f, 0.5f};
        case Shape::Plane:
            return {5.0f, 0.0f, 5.0f};
    }
    // An unlisted kind gets a box at least as large as every listed one, so it is kept too often
    // rather than dropped while still in view.
    return Vec3(5.0f);
}

// Leaves out the instances wholly outside a view: a software renderer would shade all their vertices
// only to clip every triangle away.
template <std::size_t N, typename Instance>
void KeepInside(std::array<std::vector<Instance>, N>& lists, const Mat4& viewProjection) {
    const Frustum frustum = FrustumOf(viewProjection);
    for (std::size_t kind = 0; kind < N; ++kind) {
        const Vec3 half = HalfExtents(kind);
        std::erase_if(lists[kind],
                      [&](const Instance& item) { return OutsideFrustum(frustum, item.model, Vec3(0), half); });
    }
}

// glUniform calls write to the program in use, so the program must be made current before this or
// SetVec3 is called.
void SetMatrix(const Program& program, const char* name, const Mat4& matrix) {
    glUniformMatrix4fv(program.Uniform(name), 1, GL_FALSE, glm::value_ptr(matrix));
}
void SetVec3(const Program& program, const char* name, Vec3 value) {
    glUniform3f(program.Uniform(name), value.x, value.y, value.z);
}
Vec3 Rgb(const Color& color) {
    return {color.r, color.g, color.b};
}

}  // namespace

// One unit shape's mesh with an instance buffer for each list drawn from it in a frame (shadow casters,
// opaque, transparent): a buffer written again while an earlier draw of the frame still reads it would
// make a software renderer wait for that draw.
struct SceneRenderer::ShapeBatch {
    // The list numbers are fixed by the callers: DrawShadowMap passes 0, and DrawShapes passes 1
    // for opaque and 2 for transparent.
    static constexpr std::size_t kLists = 3;
    GlBuffer vertices;
    GlBuffer indices;
    std::array<GlVertexArray, kLists> vertexArrays;
    std::array<GlBuffer, kLists> instances;
    GLsizei indexCount = 0;

    // Uploads the mesh once and records a vertex array for each list. The arrays share the
    // vertices and indices and differ only in the instance buffer they read.
    explicit ShapeBatch(const MeshData& mesh) {
        indexCount = static_cast<GLsizei>(mesh.indices.size());
        glBindBuffer(GL_ARRAY_BUFFER, vertices.Id());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                     mesh.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        for (std::size_t list = 0; list < kLists; ++list) {
            vertexArrays[list].Bind();
            // glVertexAttribPointer remembers the buffer bound at the time of the call, so the
            // vertices must be bound for attributes 0 and 1 and the instance buffer for 2 to 6.
            glBindBuffer(GL_ARRAY_BUFFER, vertices.Id());
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  reinterpret_cast<void*>(offsetof(MeshVertex, position)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
            // The index buffer's binding belongs to the vertex array, so it is repeated for each
            // one, while the data needs uploading only once.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices.Id());
            if (list == 0)
                glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                             static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint16_t)),
                             mesh.indices.data(), GL_STATIC_DRAW);
            glBindBuffer(GL_ARRAY_BUFFER, instances[list].Id());
            constexpr GLsizei kStride = sizeof(Instance);
            // A mat4 attribute takes four locations, one for each column, here 2 to 5 at 16-byte
            // steps. The divisor of 1 moves to the next value once per instance instead of once
            // per vertex.
            for (int column = 0; column < 4; ++column) {
                glEnableVertexAttribArray(2 + column);
                glVertexAttribPointer(
                    2 + column, 4, GL_FLOAT, GL_FALSE, kStride,
                    reinterpret_cast<void*>(offsetof(Instance, model) + sizeof(Vec4) * column));
                glVertexAttribDivisor(2 + column, 1);
            }
            glEnableVertexAttribArray(6);
            glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, kStride,
                                  reinterpret_cast<void*>(offsetof(Instance, color)));
            glVertexAttribDivisor(6, 1);
        }
        // Unbinding keeps a later index buffer binding from changing the last array recorded here.
        glBindVertexArray(0);
    }

    void Draw(std::size_t list, const std::vector<Instance>& items) {
        if (items.empty()) return;
        vertexArrays[list].Bind();
        glBindBuffer(GL_ARRAY_BUFFER, instances[list].Id());
        // glBufferData replaces the whole store, so the list may grow or shrink freely from frame
        // to frame.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(items.size() * sizeof(Instance)), items.data(),
                     GL_STREAM_DRAW);
        // The index type must match the std::uint16_t indices uploaded by the constructor, which
        // limits a mesh to 65536 vertices.
        glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(items.size()));
    }
};

// For an unrotated camera at the origin, a point 5 units ahead at (0, 0, 5) comes out at (0, 0,
// -5). The mirroring also reverses the triangles' winding, which Draw allows for with glFrontFace.
Mat4 ViewMatrix(Vec3 position, Quat rotation) {
    Mat4 world = glm::translate(Mat4(1), position) * glm::mat4_cast(rotation);
    // The game looks along +z; OpenGL's eye looks along -z. Mirroring z turns one into the other.
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(world);
}

SceneRenderer::SceneRenderer(TextCache& text, ImageCache& images, const UnlitShader& unlit)
    : text_(text), images_(images), unlit_(unlit) {}

// Runs its work once, on the first frame that has a camera, because it needs a current OpenGL
// context. Draw calls it before anything uses the batches, programs or shadow map.
void SceneRenderer::Prepare() {
    if (prepared_) return;
    prepared_ = true;
    shapeProgram_ = Program(kShapeVertex, kShapeFragment, "shapes");
    depthProgram_ = Program(kDepthVertex, kDepthFragment, "shadow depth");
    // The order of these pushes gives each batch its index. It must follow the numeric values of
    // Shape, which Collect casts to an index, with the coarse sphere and cylinder after them at 5
    // and 6, as HalfExtents expects.
    for (Shape shape : {Shape::Box, Shape::Cylinder, Shape::Sphere, Shape::Capsule, Shape::Plane})
        batches_.push_back(std::make_unique<ShapeBatch>(BuildShapeMesh(shape)));
    batches_.push_back(std::make_unique<ShapeBatch>(BuildCoarseShape(Shape::Sphere)));
    batches_.push_back(std::make_unique<ShapeBatch>(BuildCoarseShape(Shape::Cylinder)));

    glBindTexture(GL_TEXTURE_2D, shadowTexture_.Id());
    // 16 bits resolve 2 mm over the light's 140 m of depth, far finer than a texel (3.5 cm), in half the
    // memory and clearing of 24.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, kShadowMapSize, kShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    // Together with the comparison mode below, linear filtering blends the results of four depth
    // comparisons, which softens the shadow's edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling now returns the outcome of a comparison instead of a depth, as sampler2DShadow
    // requires: 1 where the point is no further from the light than the stored surface, otherwise
    // 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_.Id(), 0);
    // The framebuffer has only a depth attachment, so drawing and reading colour are both switched
    // off for it.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // While a sampler is bound to a texture unit, its settings replace those of the texture.
    // DrawUnlit uses this to filter textures without changing them for other users.
    glSamplerParameteri(linear_.Id(), GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(linear_.Id(), GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(linear_.Id(), GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(linear_.Id(), GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// The framebuffer is a raw OpenGL name and has to be deleted by hand; the test covers a renderer
// whose Prepare never ran.
SceneRenderer::~SceneRenderer() {
    if (shadowFramebuffer_) glDeleteFramebuffers(1, &shadowFramebuffer_);
}

// Walks the tree depth first and files every enabled component it can draw under its world matrix.
// An inactive object takes its whole subtree with it. The pose is that of the nearest enabled
// animator at or above the object, or null when there is none.
void SceneRenderer::Collect(GameObject& object, const Mat4& parentWorld, const PoseContext* pose) {
    if (!object.ActiveInHierarchy()) return;
    Mat4 world = parentWorld * object.transform().LocalMatrix();

    // Lives on the stack of this call. The pointer to it is handed only to the recursive calls
    // below, which end before it goes away.
    PoseContext ownPose;
    const Animator* animator = object.GetComponent<Animator>();
    if (animator && animator->Enabled()) {
        ownPose.kind = PoseOf(animator->CurrentState());
        ownPose.time = static_cast<float>(animator->StateTime());
        // The offset goes into the matrix handed to the children, so a bobbing or leaning body
        // carries its parts along.
        world = world * PoseOffset(ownPose, object, true);
        pose = &ownPose;
    } else if (pose) {
        world = world * PoseOffset(*pose, object, false);
    }

    for (const auto& component : object.Components()) {
        if (!component->Enabled() || component->IsComponentBeingDestroyed()) continue;
        if (auto* shape = dynamic_cast<const ShapeRenderer*>(component.get())) {
            // A material that is found replaces the shape's colour completely, alpha included, so
            // it also decides which list the shape joins.
            Color color = shape->GetColor();
            if (!shape->MaterialPath().empty())
                if (auto material = materials_.ColorOf(shape->MaterialPath())) color = *material;
            auto kind = static_cast<std::size_t>(shape->GetShape());
            (color.a < 0.999f ? transparent_ : opaque_)[kind].push_back({world, color});
            // The shadow map stores depth without opacity, so a shape with an alpha of 0.5 casts
            // as dark a shadow as a solid one, and one of 0.3 or less casts none.
            if (shape->CastsShadows() && color.a > 0.3f) shadowCasters_[kind].push_back({world, color});
        } else if (auto* text = dynamic_cast<const TextMesh*>(component.get())) {
            // The text, sprite and particle lists hold pointers to components, so these must stay
            // alive until DrawUnlit has finished in the same frame.
            texts_.push_back({world, text});
        } else if (auto* sprite = dynamic_cast<const SpriteRenderer*>(component.get())) {
            sprites_.push_back({world, sprite});
        } else if (auto* effect = dynamic_cast<const ParticleEffect*>(component.get())) {
            if (!effect->Particles().empty()) particles_.push_back(effect);
        }
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) Collect(object.Child(i), world, pose);
}

// Expects the caller to have set the viewport and scissor to the game area. It returns with depth
// testing and face culling off; blending is left on when a camera was drawn.
void SceneRenderer::Draw(Engine& engine, Vec2 viewportSize) {
    for (auto& list : opaque_) list.clear();
    for (auto& list : transparent_) list.clear();
    for (auto& list : shadowCasters_) list.clear();
    texts_.clear();
    sprites_.clear();
    particles_.clear();
    shapesDrawn_ = 0;

    Camera* camera = Camera::Main();
    // Without a camera the area is still cleared, so that the interface drawn afterwards does not
    // land on an old picture.
    if (!camera) {
        glClearColor(0.82f, 0.92f, 1.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    Prepare();
    for (const auto& root : engine.Roots()) Collect(*root, Mat4(1), nullptr);

    // One light is used for the whole scene. A disabled one counts as none, and the fixed values
    // below then stand in, with shadows on.
    Light* light = engine.FindObjectOfType<Light>();
    if (light && !light->Enabled()) light = nullptr;
    Vec3 lightDirection = light ? light->Direction() : glm::normalize(Vec3(0.35f, -1.0f, 0.45f));
    Color lightColor = light ? light->LightColor() : Color{0.85f, 0.82f, 0.78f, 1};
    float intensity = light ? light->Intensity() : 1.0f;
    Color ambient = light ? light->AmbientColor() : Color{0.45f, 0.49f, 0.58f, 1};
    bool shadows = !light || light->CastsShadows();
    float shadowStrength = light ? light->ShadowStrength() : 0.6f;

    const Transform& eye = camera->transform();
    Quat cameraRotation = eye.Rotation();
    // The draw offset turns with the camera and moves only the picture; the camera's transform is
    // left as it is.
    Vec3 cameraPosition = eye.Position() + cameraRotation * camera->DrawOffset();
    Mat4 view = ViewMatrix(cameraPosition, cameraRotation);
    float aspect = viewportSize.x / std::max(viewportSize.y, 1.0f);
    Mat4 projection =
        glm::perspective(glm::radians(camera->FieldOfView()), aspect, camera->NearClip(), camera->FarClip());
    Mat4 viewProjection = projection * view;

    ShadowArea shadowArea;
    shadowArea.halfExtent = kShadowHalfExtent;
    shadowArea.mapSize = kShadowMapSize;
    Vec3 focus = cameraPosition + (cameraRotation * Vec3(0, 0, 1)) * kShadowFocusAhead;
    Mat4 lightViewProjection = ShadowViewProjection(lightDirection, focus, shadowArea);
    KeepInside(opaque_, viewProjection);
    KeepInside(transparent_, viewProjection);
    // Casters are tested against the light's view, not the camera's: something outside the picture
    // can still throw a shadow into it.
    KeepInside(shadowCasters_, lightViewProjection);
    // Done after culling, so that only shapes that will be drawn are measured. Transparent shapes
    // and shadow casters keep their full meshes.
    UseCoarseShapes(view, viewportSize.y * 0.5f / std::tan(glm::radians(camera->FieldOfView()) * 0.5f));

    // The shadow pass changes the framebuffer, the viewport and the scissor test, so the caller's
    // values are read here and put back after it.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    // The game area's scissor would keep most of the shadow map from being cleared or drawn.
    GLboolean scissored = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    if (shadows && !ShadowMapCurrent(lightViewProjection)) DrawShadowMap(lightViewProjection);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    if (scissored) glEnable(GL_SCISSOR_TEST);

    // Below the horizon the sky is its horizon colour: clearing to it is far cheaper than shading it.
    const Color& horizon = camera->SkyHorizonColor();
    glClearColor(horizon.r, horizon.g, horizon.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    shapeProgram_.Use();
    SetMatrix(shapeProgram_, "viewProjection", viewProjection);
    // Clip space -1..1 to texture space 0..1.
    Mat4 toTexture = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
    SetMatrix(shapeProgram_, "shadowMatrix", toTexture * lightViewProjection);
    SetVec3(shapeProgram_, "lightDirection", lightDirection);
    SetVec3(shapeProgram_, "lightColor", Rgb(lightColor) * intensity);
    SetVec3(shapeProgram_, "ambient", Rgb(ambient));
    SetVec3(shapeProgram_, "cameraPosition", cameraPosition);
    SetVec3(shapeProgram_, "cameraForward", cameraRotation * Vec3(0, 0, 1));
    SetVec3(shapeProgram_, "fogColor", Rgb(camera->SkyHorizonColor()));
    // The second value turns depth into a fraction: a start of 20 and an end of 60 give 1 / 40, so
    // a depth of 40 becomes 0.5. The minimum avoids dividing by zero when both ends are equal.
    glUniform2f(shapeProgram_.Uniform("fogRange"), camera->FogStart(),
                1.0f / std::max(camera->FogEnd() - camera->FogStart(), 0.001f));
    // A strength of 0 makes the shader ignore the map, so an old or never drawn one does no harm
    // when shadows are off.
    glUniform1f(shapeProgram_.Uniform("shadowStrength"), shadows ? shadowStrength : 0.0f);
    glUniform1i(shapeProgram_.Uniform("shadowMap"), 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_.Id());
    // Later texture bindings go to the active unit, so unit 0 is selected again to leave the
    // shadow map in place on unit 1.
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // the z mirror of the view turns outward-facing triangles clockwise
    glDisable(GL_BLEND);
    DrawShapes(shapeProgram_, false);
    // The opaque shapes are already in the depth buffer at this point, and the transparent ones
    // come later so that they blend over the sky.
    sky_.Draw(unlit_, glm::inverse(viewProjection), cameraPosition, camera->SkyTopColor(),
              camera->SkyHorizonColor());
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent things are still hidden by opaque ones in front, but write no depth, so they do
    // not cut holes in each other.
    glDepthMask(GL_FALSE);
    DrawShapes(shapeProgram_, true);
    // Text and sprites are flat quads that may be seen from behind, so neither side is culled.
    glDisable(GL_CULL_FACE);
    // This is the camera's placement in the world without the z mirror; its first two columns are
    // the right and up directions used for particles.
    DrawUnlit(viewProjection, glm::translate(Mat4(1), cameraPosition) * glm::mat4_cast(cameraRotation));
    // glClear leaves depth alone while the mask is off, so without this line the next frame would
    // start with this frame's depths.
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

// Compares the light's view and every caster exactly with what the map was last drawn from. A
// different order of the same casters or a change of colour counts as a change, which costs a
// redraw but never leaves an outdated shadow.
bool SceneRenderer::ShadowMapCurrent(const Mat4& lightViewProjection) const {
    if (!shadowMapValid_ || lightViewProjection != renderedLightViewProjection_) return false;
    for (std::size_t kind = 0; kind < shadowCasters_.size(); ++kind) {
        const auto& now = shadowCasters_[kind];
        const auto& then = renderedCasters_[kind];
        if (now.size() != then.size() ||
            (!now.empty() && std::memcmp(now.data(), then.data(), now.size() * sizeof(Instance)) != 0))
            return false;
    }
    return true;
}

// Records what the map is drawn from, for ShadowMapCurrent, and then draws the casters' depths. It
// leaves its own framebuffer and viewport bound; Draw restores the caller's.
void SceneRenderer::DrawShadowMap(const Mat4& lightViewProjection) {
    shadowMapValid_ = true;
    renderedLightViewProjection_ = lightViewProjection;
    for (std::size_t kind = 0; kind < shadowCasters_.size(); ++kind)
        renderedCasters_[kind] = shadowCasters_[kind];
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    // Both sides of a face write depth, so a flat plane casts a shadow whichever side the light is
    // on.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths away from the light, more on steep slopes, so that lit surfaces do
    // not shade themselves in stripes.
    glPolygonOffset(2.0f, 4.0f);
    depthProgram_.Use();
    SetMatrix(depthProgram_, "lightViewProjection", lightViewProjection);
    for (std::size_t kind = 0; kind < batches_.size(); ++kind) batches_[kind]->Draw(0, shadowCasters_[kind]);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void SceneRenderer::UseCoarseShapes(const Mat4& view, float pixelsPerUnitAtUnitDepth) {
    for (auto [shape, coarseKind] : {std::pair{Shape::Sphere, kCoarseSphere}, std::pair{Shape::Cylinder, kCoarseCylinder}}) {
        auto& coarse = opaque_[coarseKind];
        // The predicate also copies the item to the other list. That is sound because erase_if
        // tests each element exactly once and the two lists are different vectors.
        std::erase_if(opaque_[static_cast<std::size_t>(shape)], [&](const Instance& item) {
            const float depth = -Vec3(view * item.model[3]).z;  // OpenGL's eye looks along -z
            // The round part's radius, and the whole shape's reach from its centre.
            const float round = 0.5f * std::max(glm::length(Vec3(item.model[0])), glm::length(Vec3(item.model[2])));
            const float reach = std::max(round, (shape == Shape::Sphere ? 0.5f : 1.0f) * glm::length(Vec3(item.model[1])));
            // A shape that reaches the eye's plane keeps its full mesh, which also rules out zero
            // and negative depths. Multiplying by the depth gives the same test as dividing the
            // radius by it.
            if (depth <= reach || round * pixelsPerUnitAtUnitDepth >= kCoarseRadius * depth) return false;
            coarse.push_back(item);
            return true;
        });
    }
}

// Draws one batch per kind and adds up what was left after culling; shadow casters are not part of
// that count.
void SceneRenderer::DrawShapes(const Program& program, bool transparent) {
    program.Use();
    auto& lists = transparent ? transparent_ : opaque_;
    for (std::size_t kind = 0; kind < batches_.size(); ++kind) {
        batches_[kind]->Draw(transparent ? 2 : 1, lists[kind]);
        shapesDrawn_ += lists[kind].size();
    }
}

// Gathers text, sprites and particles as quads in world space and draws them together. In the
// helper, right and up are half the quad's sides, uv0 belongs to the top-left corner and uv1 to
// the bottom-right.
void SceneRenderer::DrawUnlit(const Mat4& viewProjection, const Mat4& cameraWorld) {
    auto quad = [&](GLuint texture, Vec3 origin, Vec3 right, Vec3 up, const Color& color, Vec2 uv0,
                    Vec2 uv1) {
        unlit3d_.Quad(texture, {origin - right - up, {uv0.x, uv1.y}, color},
                      {origin + right - up, uv1, color}, {origin + right + up, {uv1.x, uv0.y}, color},
                      {origin - right + up, uv0, color});
    };
    unlit3d_.Begin();
    for (const TextItem& item : texts_) {
        // Text is drawn sharp at a fixed raster size and scaled into the world.
        const TextTexture* texture = text_.Get(item.text->Text(), 64, 0, TextAlign::Center);
        if (!texture || texture->height == 0) continue;
        float height = item.text->Size();
        // The texture's proportions set the width: a texture of 256 by 64 with a size of 0.5
        // becomes 2 units wide. A left anchor then shifts the centre by 1, so the text begins at
        // the object's origin.
        float width = height * static_cast<float>(texture->width) / static_cast<float>(texture->height);
        float shift = item.text->Anchor() == TextAnchor::Left    ? width * 0.5f
                      : item.text->Anchor() == TextAnchor::Right ? -width * 0.5f
                                                                 : 0.0f;
        // A fourth component of 0 leaves out the translation, as a direction needs; the origin
        // uses 1 to include it. The object's scale stays in both directions.
        Vec3 right = Vec3(item.model * Vec4(1, 0, 0, 0));
        Vec3 up = Vec3(item.model * Vec4(0, 1, 0, 0));
        Vec3 origin = Vec3(item.model * Vec4(0, 0, 0, 1)) + right * shift;
        // Images are stored top row first: v = 0 is the top.
        quad(texture->place.texture, origin, right * width * 0.5f, up * height * 0.5f, item.text->GetColor(),
             texture->place.uv0, texture->place.uv1);
    }

    for (const SpriteItem& item : sprites_) {
        const SpriteRenderer& sprite = *item.sprite;
        // Here the material multiplies the sprite's own colour, whereas for shapes and particles
        // it replaces it.
        Color color = sprite.GetColor();
        if (!sprite.MaterialPath().empty())
            if (auto material = materials_.ColorOf(sprite.MaterialPath()))
                color = {color.r * material->r, color.g * material->g, color.b * material->b, color.a * material->a};
        // Tested before the image is asked for, so an invisible sprite does not cause a lookup.
        if (color.a <= 0.001f) continue;
        const ImageTexture* image = sprite.Sprite().empty() ? nullptr : images_.Get(sprite.Sprite());
        // A missing picture leaves a plain quad of the tint, which shows the mistake without hiding the spot.
        GLuint texture = image ? image->texture.Id() : unlit_.Disc().texture;
        // Giving both corners the same point of the shared texture makes the whole quad one flat
        // colour.
        Vec2 uv0 = image ? Vec2(0, 0) : unlit_.SolidUv();
        Vec2 uv1 = image ? Vec2(1, 1) : unlit_.SolidUv();
        Vec3 origin = Vec3(item.model * Vec4(0, 0, 0, 1));
        Vec3 halfRight = Vec3(item.model * Vec4(0.5f, 0, 0, 0));
        Vec3 halfUp = Vec3(item.model * Vec4(0, 0.5f, 0, 0));
        quad(texture, origin, halfRight, halfUp, color, uv0, uv1);
    }

    // Particles are spanned by the camera's own axes, so they face it however their object is
    // turned. Their positions are used as world coordinates, without the object's matrix.
    Vec3 right = Vec3(cameraWorld * Vec4(1, 0, 0, 0));
    Vec3 up = Vec3(cameraWorld * Vec4(0, 1, 0, 0));
    const TexturePlace& disc = unlit_.Disc();
    for (const ParticleEffect* effect : particles_) {
        float half = effect->Size() * 0.5f;
        Color startColor = effect->StartColor();
        if (!effect->MaterialPath().empty())
            if (auto material = materials_.ColorOf(effect->MaterialPath())) startColor = *material;
        for (const auto& particle : effect->Particles()) {
            // Falls from 1 to 0 over the lifetime and fades and shrinks the particle: at age 0.5
            // of 2 it is 0.75, which gives 0.75 of the alpha and 0.875 of the size. The clamp
            // covers an age past the lifetime.
            float life = std::clamp(1.0f - particle.age / particle.lifetime, 0.0f, 1.0f);
            Color color = startColor;
            color.a *= life;
            float size = half * (0.5f + 0.5f * life);
            quad(disc.texture, particle.position, right * size, up * size, color, disc.uv0, disc.uv1);
        }
    }
    if (unlit3d_.Empty()) return;
    glBindSampler(0, linear_.Id());  // text scaled into the world needs filtering
    unlit3d_.Draw(unlit_, viewProjection);
    // Unbinding the sampler returns unit 0 to each texture's own filtering for the interface drawn
    // next.
    glBindSampler(0, 0);
}

}  // namespace platform::render
