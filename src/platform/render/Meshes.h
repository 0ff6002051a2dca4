#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/ShapeRenderer.h"

namespace platform::render {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
};

// A triangle list; every triangle winds so that its face normal, by the cross product of its edges,
// points the way its vertex normals do.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
};

// The unit shapes the renderer component names, at the sizes it documents.
MeshData BuildShapeMesh(Shape shape);
// A sphere or cylinder of the unit size with fewer faces (12 around instead of 20: a sphere of 144
// triangles instead of 480), for shapes a few pixels across on screen, where the full one's triangles
// would be smaller than a pixel. Other shapes come as BuildShapeMesh makes them.
MeshData BuildCoarseShape(Shape shape);
// A flat disc facing up, for the soft shadow under particles and text.
MeshData BuildQuad();

}  // namespace platform::render
