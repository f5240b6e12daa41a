#pragma once
#include <span>
#include <string_view>

#include "engine/render/MeshData.h"

namespace hound {

// The shapes a MeshRenderer can draw without a model. Sizes are those scene
// authors expect of a unit shape: a cube of 1 m, a sphere of 1 m diameter, a
// capsule and a cylinder 2 m tall and 1 m across (along +Y), a plane of 10 × 10 m
// facing +Y. All are centred on the origin.
enum class PrimitiveShape { None, Box, Sphere, Capsule, Cylinder, Plane };

inline std::span<const std::string_view> enumNames(PrimitiveShape) {
    static constexpr std::string_view names[] = {"None", "Box", "Sphere", "Capsule", "Cylinder", "Plane"};
    return names;
}

MeshData makePrimitive(PrimitiveShape shape);

}  // namespace hound
