#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace hound {

// One vertex as every mesh of the renderer stores it. Static meshes leave the
// skin at zero weight.
struct Vertex {
    Vec3 position{0};  // metres, the mesh's own space
    Vec3 normal{0, 1, 0};
    Vec2 uv{0};
    std::array<std::uint8_t, 4> color{255, 255, 255, 255};  // sRGB, multiplies the material colour
    std::array<std::uint8_t, 4> joints{0, 0, 0, 0};         // bone indices
    Vec4 weights{0};                                          // summing to 1 on skinned meshes
};

// A mesh before it reaches the GPU: triangles as index triples. A triangle's front is
// the side its normal points to, with the normal taken as cross(b - a, c - a); in the
// engine's left-handed space that is the side from which a, b, c run clockwise.
struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;

    // The centre and radius of a sphere around every vertex (for culling).
    void bounds(Vec3& centre, float& radius) const;
};

}  // namespace hound
