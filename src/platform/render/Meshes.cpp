/*
 * Builds the renderer's shapes as indexed triangle lists on the CPU. The Add helpers append
 * vertices and indices to a shared MeshData, each offsetting its indices by the vertices already
 * there, so parts can be chained into one shape. They set normals but do not care about winding;
 * OrientTriangles settles that at the end and has to run after the last part is added. Indices are
 * 16-bit, so a mesh must stay within 65536 vertices.
 */
#include "platform/render/Meshes.h"

#include <cmath>
#include <numbers>

namespace platform::render {
namespace {

constexpr int kSegments = 20;
// Must be even: the capsule splits the sphere at ring kRings / 2 = 6, which has to be the equator.
constexpr int kRings = 12;
// Both divisible by four, so the coarse shapes reach their full size along every axis too.
constexpr int kCoarseSegments = 12;
// Ring 3 of 6 lies at pi / 2, the equator, where the sphere has its full radius.
constexpr int kCoarseRings = 6;

// u and v are half edges, so the face spans twice their length from corner to corner. It gets four
// vertices of its own, which keeps shading flat and edges sharp.
void AddFace(MeshData& mesh, Vec3 centre, Vec3 u, Vec3 v, Vec3 normal) {
    auto base = static_cast<std::uint16_t>(mesh.vertices.size());
    for (Vec3 corner : {centre - u - v, centre + u - v, centre + u + v, centre - u + v})
        mesh.vertices.push_back({corner, normal});
    for (int i : {0, 1, 2, 0, 2, 3}) mesh.indices.push_back(static_cast<std::uint16_t>(base + i));
}

// A latitude band of a sphere of radius r, shifted up or down by yOffset (capsule halves).
void AddSphereRows(MeshData& mesh, float radius, float yOffset, int firstRing, int lastRing,
                   int rings = kRings, int segments = kSegments) {
    auto base = static_cast<std::uint16_t>(mesh.vertices.size());
    for (int ring = firstRing; ring <= lastRing; ++ring) {
        // Ring 0 is the top pole and ring number rings the bottom one.
        float theta = std::numbers::pi_v<float> * static_cast<float>(ring) / static_cast<float>(rings);
        // The last column repeats the first at a full turn, so a ring holds segments + 1 vertices
        // and the index arithmetic needs no wrap-around.
        for (int segment = 0; segment <= segments; ++segment) {
            float phi = 2 * std::numbers::pi_v<float> * static_cast<float>(segment) / static_cast<float>(segments);
            Vec3 normal{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            mesh.vertices.push_back({normal * radius + Vec3(0, yOffset, 0), normal});
        }
    }
    int rows = lastRing - firstRing;
    for (int row = 0; row < rows; ++row) {
        for (int segment = 0; segment < segments; ++segment) {
            // Corner a and, one ring further down, b. With 20 segments, row 1 and segment 2 give a
            // = base + 23 and b = base + 44. Next to a pole one of the two triangles collapses to
            // practically no area.
            int a = base + row * (segments + 1) + segment;
            int b = a + segments + 1;
            for (int i : {a, b, a + 1, a + 1, b, b + 1})
                mesh.indices.push_back(static_cast<std::uint16_t>(i));
        }
    }
}

// Vertices alternate top and bottom, so segment 3 starts at base + 6 and uses 6 to 9. The ends
// stay open, and the normals are horizontal, so caps need rim vertices of their own.
void AddTube(MeshData& mesh, float radius, float bottom, float top, int segments = kSegments) {
    auto base = static_cast<std::uint16_t>(mesh.vertices.size());
    for (int segment = 0; segment <= segments; ++segment) {
        float phi = 2 * std::numbers::pi_v<float> * static_cast<float>(segment) / static_cast<float>(segments);
        Vec3 normal{std::cos(phi), 0, std::sin(phi)};
        mesh.vertices.push_back({normal * radius + Vec3(0, top, 0), normal});
        mesh.vertices.push_back({normal * radius + Vec3(0, bottom, 0), normal});
    }
    for (int segment = 0; segment < segments; ++segment) {
        int a = base + segment * 2;
        for (int i : {a, a + 1, a + 2, a + 2, a + 1, a + 3})
            mesh.indices.push_back(static_cast<std::uint16_t>(i));
    }
}

// A fan around a centre vertex, with the rim starting one index after it. facing is 1 or -1 and
// changes the normal only; the winding follows in OrientTriangles.
void AddCap(MeshData& mesh, float radius, float y, float facing, int segments = kSegments) {
    auto centre = static_cast<std::uint16_t>(mesh.vertices.size());
    Vec3 normal{0, facing, 0};
    mesh.vertices.push_back({Vec3(0, y, 0), normal});
    for (int segment = 0; segment <= segments; ++segment) {
        float phi = 2 * std::numbers::pi_v<float> * static_cast<float>(segment) / static_cast<float>(segments);
        mesh.vertices.push_back({Vec3(std::cos(phi) * radius, y, std::sin(phi) * radius), normal});
    }
    for (int segment = 0; segment < segments; ++segment)
        for (int i : {0, segment + 1, segment + 2})
            mesh.indices.push_back(static_cast<std::uint16_t>(centre + i));
}

// Makes every triangle face the way its vertex normals point, whatever order it was built in.
void OrientTriangles(MeshData& mesh) {
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const MeshVertex& a = mesh.vertices[mesh.indices[i]];
        const MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
        const MeshVertex& c = mesh.vertices[mesh.indices[i + 2]];
        Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        // Only the sign matters, so nothing is normalized. A cap's fan as built faces down: the
        // upper cap, with normals up, gives a negative product and has two indices swapped, while
        // the lower one stays as it is.
        if (glm::dot(face, a.normal + b.normal + c.normal) < 0)
            std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
    }
}

}  // namespace

MeshData BuildShapeMesh(Shape shape) {
    MeshData mesh;
    switch (shape) {
        case Shape::Box:
            // Six faces of 24 vertices in all. For axis 0 the normal lies along x, u along y and v
            // along z. The same u and v serve both signs, so one face of each pair is turned round
            // by OrientTriangles.
            for (int axis = 0; axis < 3; ++axis) {
                for (float sign : {1.0f, -1.0f}) {
                    Vec3 normal(0), u(0), v(0);
                    normal[axis] = sign;
                    u[(axis + 1) % 3] = 0.5f;
                    v[(axis + 2) % 3] = 0.5f;
                    AddFace(mesh, normal * 0.5f, u, v, normal);
                }
            }
            break;
        case Shape::Cylinder:
            // Radius 0.5 and height 2, from y = -1 to 1.
            AddTube(mesh, 0.5f, -1, 1);
            AddCap(mesh, 0.5f, 1, 1);
            AddCap(mesh, 0.5f, -1, -1);
            break;
        case Shape::Sphere:
            AddSphereRows(mesh, 0.5f, 0, 0, kRings);
            break;
        case Shape::Capsule:
            // Two half spheres moved 0.5 up and down, with their equators meeting the ends of the
            // tube: 2 high in total, like the cylinder.
            AddSphereRows(mesh, 0.5f, 0.5f, 0, kRings / 2);
            AddTube(mesh, 0.5f, -0.5f, 0.5f);
            AddSphereRows(mesh, 0.5f, -0.5f, kRings / 2, kRings);
            break;
        case Shape::Plane:
            // Half edges of 5 make a 10 x 10 square at y = 0, facing up.
            AddFace(mesh, Vec3(0), Vec3(5, 0, 0), Vec3(0, 0, 5), Vec3(0, 1, 0));
            break;
    }
    OrientTriangles(mesh);
    return mesh;
}

MeshData BuildCoarseShape(Shape shape) {
    MeshData mesh;
    if (shape == Shape::Sphere) {
        AddSphereRows(mesh, 0.5f, 0, 0, kCoarseRings, kCoarseRings, kCoarseSegments);
    } else if (shape == Shape::Cylinder) {
        AddTube(mesh, 0.5f, -1, 1, kCoarseSegments);
        AddCap(mesh, 0.5f, 1, 1, kCoarseSegments);
        AddCap(mesh, 0.5f, -1, -1, kCoarseSegments);
    } else {
        // Returned directly, as these triangles have already been oriented.
        return BuildShapeMesh(shape);
    }
    OrientTriangles(mesh);
    return mesh;
}

// A 1 x 1 square around the origin in the xy plane, facing +z.
MeshData BuildQuad() {
    MeshData mesh;
    AddFace(mesh, Vec3(0), Vec3(0.5f, 0, 0), Vec3(0, 0.5f, 0), Vec3(0, 0, 1));
    OrientTriangles(mesh);
    return mesh;
}

}  // namespace platform::render
