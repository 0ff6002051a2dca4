#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

enum class Shape { Box, Cylinder, Sphere, Capsule, Plane };

// Draws its object as a unit shape scaled by the transform: a 1-unit box, a cylinder or capsule
// 1 wide and 2 tall, a sphere 1 across, a 10 x 10 plane facing up. The colour is its own, or the
// colour of the material at a resource path such as "Material/block/block_1".
class ShapeRenderer : public Component {
public:
    Shape GetShape() const { return shape_; }
    void SetShape(Shape shape) { shape_ = shape; }
    const Color& GetColor() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }
    const std::string& MaterialPath() const { return material_; }
    void SetMaterial(std::string path) { material_ = std::move(path); }
    bool CastsShadows() const { return castShadows_; }
    void SetCastsShadows(bool on) { castShadows_ = on; }

    template <class B>
    static void Reflect(B& type) {
        type.Enum("shape", &ShapeRenderer::shape_,
                  {{"box", Shape::Box},
                   {"cylinder", Shape::Cylinder},
                   {"sphere", Shape::Sphere},
                   {"capsule", Shape::Capsule},
                   {"plane", Shape::Plane}});
        type.Field("color", &ShapeRenderer::color_);
        type.Field("material", &ShapeRenderer::material_);
        type.Field("castShadows", &ShapeRenderer::castShadows_);
    }

private:
    Shape shape_ = Shape::Box;
    Color color_{1, 1, 1, 1};
    std::string material_;
    bool castShadows_ = true;
};

}  // namespace platform
