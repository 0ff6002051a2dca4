#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Animator.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Light.h"
#include "platform/core/ParticleEffect.h"
#include "platform/core/TextMesh.h"
#include "platform/render/Meshes.h"
#include "platform/render/TextCache.h"

namespace platform::render {
namespace {

constexpr int kShadowMapSize = 1024;
constexpr float kShadowHalfExtent = 28.0f;
constexpr float kShadowFocusAhead = 14.0f;

const char* kShapeVertex = R"(#version 300 es
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 model0;
layout(location = 3) in vec4 model1;
layout(location = 4) in vec4 model2;
layout(location = 5) in vec4 model3;
layout(location = 6) in vec4 color;
uniform mat4 viewProjection;
uniform mat4 lightViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vShadow;
void main() {
    mat4 model = mat4(model0, model1, model2, model3);
    vec4 world = model * vec4(position, 1.0);
    // For rotation times scale, M * (n / s^2) points along the inverse transpose, without inverting.
    vec3 scale2 = vec3(dot(model0.xyz, model0.xyz), dot(model1.xyz, model1.xyz), dot(model2.xyz, model2.xyz));
    vNormal = mat3(model) * (normal / max(scale2, vec3(1e-8)));
    vWorld = world.xyz;
    vColor = color;
    vShadow = lightViewProjection * world;
    gl_Position = viewProjection * world;
}
)";

const char* kShapeFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vShadow;
uniform vec3 lightDirection;
uniform vec3 lightColor;
uniform vec3 ambient;
uniform vec3 cameraPosition;
uniform vec3 fogColor;
uniform vec2 fogRange;
uniform float shadowStrength;
uniform float shadowTexel;
uniform sampler2DShadow shadowMap;
out vec4 fragColor;

float Lit() {
    if (shadowStrength <= 0.0) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float sum = 0.0;
    sum += texture(shadowMap, p + vec3(-0.5, -0.5, 0.0) * shadowTexel);
    sum += texture(shadowMap, p + vec3(0.5, -0.5, 0.0) * shadowTexel);
    sum += texture(shadowMap, p + vec3(-0.5, 0.5, 0.0) * shadowTexel);
    sum += texture(shadowMap, p + vec3(0.5, 0.5, 0.0) * shadowTexel);
    return mix(1.0 - shadowStrength, 1.0, sum * 0.25);
}

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toLight = -lightDirection;
    float diffuse = max(dot(n, toLight), 0.0);
    float lit = Lit();
    vec3 hemisphere = ambient * mix(0.8, 1.15, n.y * 0.5 + 0.5);
    vec3 viewDir = normalize(cameraPosition - vWorld);
    float specular = pow(max(dot(n, normalize(viewDir + toLight)), 0.0), 24.0) * 0.18;
    float rim = pow(1.0 - max(dot(n, viewDir), 0.0), 3.0) * 0.12;
    vec3 color = vColor.rgb * (hemisphere * mix(0.75, 1.0, lit) + lightColor * diffuse * lit)
               + lightColor * specular * lit + vec3(rim);
    // A soft knee above 0.8 keeps sunlit white surfaces from burning out flat.
    vec3 over = max(color - 0.8, 0.0);
    color = min(color, 0.8) + over / (1.0 + over / 0.2);
    float fog = clamp((length(vWorld - cameraPosition) - fogRange.x) / max(fogRange.y - fogRange.x, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(color, fogColor, fog * fog), vColor.a);
}
)";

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

const char* kSkyVertex = R"(#version 300 es
out vec2 vNdc;
void main() {
    vec2 corners[3] = vec2[3](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));
    vNdc = corners[gl_VertexID];
    gl_Position = vec4(vNdc, 0.999, 1.0);
}
)";

const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform mat4 inverseViewProjection;
uniform vec3 cameraPosition;
uniform vec3 topColor;
uniform vec3 horizonColor;
out vec4 fragColor;
void main() {
    vec4 far = inverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 direction = normalize(far.xyz / far.w - cameraPosition);
    float height = clamp(direction.y * 1.6, 0.0, 1.0);
    fragColor = vec4(mix(horizonColor, topColor, pow(height, 0.6)), 1.0);
}
)";

const char* kUnlitVertex = R"(#version 300 es
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
uniform mat4 viewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = uv;
    vColor = color;
    gl_Position = viewProjection * vec4(position, 1.0);
}
)";

const char* kUnlitFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D image;
out vec4 fragColor;
void main() {
    fragColor = texture(image, vUv) * vColor;
    if (fragColor.a < 0.01) discard;
}
)";

struct UnlitVertex {
    Vec3 position;
    Vec2 uv;
    Color color;
};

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

struct SceneRenderer::ShapeBatch {
    GlVertexArray vertexArray;
    GlBuffer vertices;
    GlBuffer indices;
    GlBuffer instances;
    GLsizei indexCount = 0;

    explicit ShapeBatch(Shape shape) {
        MeshData mesh = BuildShapeMesh(shape);
        indexCount = static_cast<GLsizei>(mesh.indices.size());
        vertexArray.Bind();
        glBindBuffer(GL_ARRAY_BUFFER, vertices.Id());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                     mesh.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices.Id());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint16_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, instances.Id());
        constexpr GLsizei kStride = sizeof(Instance);
        for (int column = 0; column < 4; ++column) {
            glEnableVertexAttribArray(2 + column);
            glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, kStride,
                                  reinterpret_cast<void*>(offsetof(Instance, model) + sizeof(Vec4) * column));
            glVertexAttribDivisor(2 + column, 1);
        }
        glEnableVertexAttribArray(6);
        glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, kStride,
                              reinterpret_cast<void*>(offsetof(Instance, color)));
        glVertexAttribDivisor(6, 1);
        glBindVertexArray(0);
    }

    void Draw(const std::vector<Instance>& list) {
        if (list.empty()) return;
        vertexArray.Bind();
        glBindBuffer(GL_ARRAY_BUFFER, instances.Id());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(Instance)), list.data(),
                     GL_STREAM_DRAW);
        glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(list.size()));
    }
};

Mat4 ViewMatrix(Vec3 position, Quat rotation) {
    Mat4 world = glm::translate(Mat4(1), position) * glm::mat4_cast(rotation);
    // The game looks along +z; OpenGL's eye looks along -z. Mirroring z turns one into the other.
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(world);
}

SceneRenderer::SceneRenderer(TextCache& text)
    : text_(text),
      shapeProgram_(kShapeVertex, kShapeFragment, "shapes"),
      depthProgram_(kDepthVertex, kDepthFragment, "shadow depth"),
      skyProgram_(kSkyVertex, kSkyFragment, "sky"),
      unlitProgram_(kUnlitVertex, kUnlitFragment, "unlit") {
    for (Shape shape : {Shape::Box, Shape::Cylinder, Shape::Sphere, Shape::Capsule, Shape::Plane})
        batches_.push_back(std::make_unique<ShapeBatch>(shape));

    glBindTexture(GL_TEXTURE_2D, shadowTexture_.Id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_.Id(), 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    unlitArray_.Bind();
    glBindBuffer(GL_ARRAY_BUFFER, unlitBuffer_.Id());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UnlitVertex),
                          reinterpret_cast<void*>(offsetof(UnlitVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UnlitVertex),
                          reinterpret_cast<void*>(offsetof(UnlitVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UnlitVertex),
                          reinterpret_cast<void*>(offsetof(UnlitVertex, color)));
    glBindVertexArray(0);

    const unsigned char pixel[4] = {255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, white_.Id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

SceneRenderer::~SceneRenderer() {
    if (shadowFramebuffer_) glDeleteFramebuffers(1, &shadowFramebuffer_);
}

void SceneRenderer::Collect(GameObject& object, const Mat4& parentWorld, const PoseContext* pose) {
    if (!object.ActiveInHierarchy()) return;
    Mat4 world = parentWorld * object.transform().LocalMatrix();

    PoseContext ownPose;
    const Animator* animator = object.GetComponent<Animator>();
    if (animator && animator->Enabled()) {
        ownPose.kind = PoseOf(animator->CurrentState());
        ownPose.time = static_cast<float>(animator->StateTime());
        world = world * PoseOffset(ownPose, object, true);
        pose = &ownPose;
    } else if (pose) {
        world = world * PoseOffset(*pose, object, false);
    }

    for (const auto& component : object.Components()) {
        if (!component->Enabled() || component->IsMarkedForDestroy()) continue;
        if (auto* shape = dynamic_cast<const ShapeRenderer*>(component.get())) {
            Color color = shape->GetColor();
            if (!shape->MaterialPath().empty())
                if (auto material = materials_.ColorOf(shape->MaterialPath())) color = *material;
            auto kind = static_cast<std::size_t>(shape->GetShape());
            (color.a < 0.999f ? transparent_ : opaque_)[kind].push_back({world, color});
            if (shape->CastsShadows() && color.a > 0.3f) shadowCasters_[kind].push_back({world, color});
        } else if (auto* text = dynamic_cast<const TextMesh*>(component.get())) {
            texts_.push_back({world, text});
        } else if (auto* effect = dynamic_cast<const ParticleEffect*>(component.get())) {
            if (!effect->Particles().empty()) particles_.push_back(effect);
        }
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) Collect(object.Child(i), world, pose);
}

void SceneRenderer::Draw(Engine& engine, Vec2 viewportSize) {
    for (auto& list : opaque_) list.clear();
    for (auto& list : transparent_) list.clear();
    for (auto& list : shadowCasters_) list.clear();
    texts_.clear();
    particles_.clear();
    shapesDrawn_ = 0;

    Camera* camera = Camera::Main();
    if (!camera) {
        glClearColor(0.82f, 0.92f, 1.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    for (const auto& root : engine.Roots()) Collect(*root, Mat4(1), nullptr);

    Light* light = engine.FindObjectOfType<Light>();
    if (light && !light->Enabled()) light = nullptr;
    Vec3 lightDirection = light ? light->Direction() : glm::normalize(Vec3(0.35f, -1.0f, 0.45f));
    Color lightColor = light ? light->LightColor() : Color{0.85f, 0.82f, 0.78f, 1};
    float intensity = light ? light->Intensity() : 1.0f;
    Color ambient = light ? light->AmbientColor() : Color{0.45f, 0.49f, 0.58f, 1};
    bool shadows = !light || light->CastsShadows();
    float shadowStrength = light ? light->ShadowStrength() : 0.45f;

    const Transform& eye = camera->transform();
    Vec3 cameraPosition = eye.Position();
    Quat cameraRotation = eye.Rotation();
    Mat4 view = ViewMatrix(cameraPosition, cameraRotation);
    float aspect = viewportSize.x / std::max(viewportSize.y, 1.0f);
    Mat4 projection =
        glm::perspective(glm::radians(camera->FieldOfView()), aspect, camera->NearClip(), camera->FarClip());
    Mat4 viewProjection = projection * view;

    Vec3 focus = cameraPosition + (cameraRotation * Vec3(0, 0, 1)) * kShadowFocusAhead;
    Vec3 up = std::abs(lightDirection.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Mat4 lightView = glm::lookAt(focus - lightDirection * 60.0f, focus, up);
    Mat4 lightProjection = glm::ortho(-kShadowHalfExtent, kShadowHalfExtent, -kShadowHalfExtent,
                                      kShadowHalfExtent, 1.0f, 140.0f);
    Mat4 lightViewProjection = lightProjection * lightView;

    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    if (shadows) DrawShadowMap(lightViewProjection);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);

    glClear(GL_DEPTH_BUFFER_BIT);
    DrawSky(glm::inverse(viewProjection), cameraPosition, camera->SkyTopColor(), camera->SkyHorizonColor());

    shapeProgram_.Use();
    SetMatrix(shapeProgram_, "viewProjection", viewProjection);
    SetMatrix(shapeProgram_, "lightViewProjection", lightViewProjection);
    SetVec3(shapeProgram_, "lightDirection", lightDirection);
    SetVec3(shapeProgram_, "lightColor", Rgb(lightColor) * intensity);
    SetVec3(shapeProgram_, "ambient", Rgb(ambient));
    SetVec3(shapeProgram_, "cameraPosition", cameraPosition);
    SetVec3(shapeProgram_, "fogColor", Rgb(camera->SkyHorizonColor()));
    glUniform2f(shapeProgram_.Uniform("fogRange"), camera->FogStart(), camera->FogEnd());
    glUniform1f(shapeProgram_.Uniform("shadowStrength"), shadows ? shadowStrength : 0.0f);
    glUniform1f(shapeProgram_.Uniform("shadowTexel"), 1.0f / kShadowMapSize);
    glUniform1i(shapeProgram_.Uniform("shadowMap"), 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_.Id());
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // the z mirror of the view turns outward-facing triangles clockwise
    glDisable(GL_BLEND);
    DrawShapes(shapeProgram_, false);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawShapes(shapeProgram_, true);
    glDisable(GL_CULL_FACE);
    DrawUnlit(viewProjection, glm::translate(Mat4(1), cameraPosition) * glm::mat4_cast(cameraRotation));
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

void SceneRenderer::DrawShadowMap(const Mat4& lightViewProjection) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    depthProgram_.Use();
    SetMatrix(depthProgram_, "lightViewProjection", lightViewProjection);
    for (std::size_t kind = 0; kind < batches_.size(); ++kind) batches_[kind]->Draw(shadowCasters_[kind]);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void SceneRenderer::DrawShapes(const Program& program, bool transparent) {
    program.Use();
    auto& lists = transparent ? transparent_ : opaque_;
    for (std::size_t kind = 0; kind < batches_.size(); ++kind) {
        batches_[kind]->Draw(lists[kind]);
        shapesDrawn_ += lists[kind].size();
    }
}

void SceneRenderer::DrawSky(const Mat4& inverseViewProjection, Vec3 cameraPosition, const Color& top,
                            const Color& horizon) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    skyProgram_.Use();
    SetMatrix(skyProgram_, "inverseViewProjection", inverseViewProjection);
    SetVec3(skyProgram_, "cameraPosition", cameraPosition);
    SetVec3(skyProgram_, "topColor", Rgb(top));
    SetVec3(skyProgram_, "horizonColor", Rgb(horizon));
    skyArray_.Bind();
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

void SceneRenderer::DrawUnlit(const Mat4& viewProjection, const Mat4& cameraWorld) {
    unlitProgram_.Use();
    SetMatrix(unlitProgram_, "viewProjection", viewProjection);
    glUniform1i(unlitProgram_.Uniform("image"), 0);
    unlitArray_.Bind();
    glBindBuffer(GL_ARRAY_BUFFER, unlitBuffer_.Id());
    std::vector<UnlitVertex> vertices;
    auto quad = [&](Vec3 origin, Vec3 right, Vec3 up, const Color& color) {
        UnlitVertex a{origin - right - up, {0, 1}, color}, b{origin + right - up, {1, 1}, color};
        UnlitVertex c{origin + right + up, {1, 0}, color}, d{origin - right + up, {0, 0}, color};
        vertices.insert(vertices.end(), {a, b, c, a, c, d});
    };
    auto flush = [&](GLuint texture) {
        if (vertices.empty()) return;
        glBindTexture(GL_TEXTURE_2D, texture);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UnlitVertex)),
                     vertices.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
        vertices.clear();
    };

    for (const TextItem& item : texts_) {
        // Text is drawn sharp at a fixed raster size and scaled into the world.
        const TextTexture* texture = text_.Get(item.text->Text(), 64, 0, TextAlign::Center);
        if (!texture || texture->height == 0) continue;
        float height = item.text->Size();
        float width = height * static_cast<float>(texture->width) / static_cast<float>(texture->height);
        float shift = item.text->Anchor() == TextAnchor::Left    ? width * 0.5f
                      : item.text->Anchor() == TextAnchor::Right ? -width * 0.5f
                                                                 : 0.0f;
        Vec3 right = Vec3(item.model * Vec4(1, 0, 0, 0));
        Vec3 up = Vec3(item.model * Vec4(0, 1, 0, 0));
        Vec3 origin = Vec3(item.model * Vec4(0, 0, 0, 1)) + right * shift;
        quad(origin, right * width * 0.5f, up * height * 0.5f, item.text->GetColor());
        flush(texture->texture.Id());
    }

    Vec3 right = Vec3(cameraWorld * Vec4(1, 0, 0, 0));
    Vec3 up = Vec3(cameraWorld * Vec4(0, 1, 0, 0));
    for (const ParticleEffect* effect : particles_) {
        float half = effect->Size() * 0.5f;
        for (const auto& particle : effect->Particles()) {
            float life = std::clamp(1.0f - particle.age / particle.lifetime, 0.0f, 1.0f);
            Color color = effect->StartColor();
            color.a *= life;
            quad(particle.position, right * half * (0.5f + 0.5f * life), up * half * (0.5f + 0.5f * life),
                 color);
        }
    }
    flush(white_.Id());
}

}  // namespace platform::render
