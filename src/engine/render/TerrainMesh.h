#pragma once
#include "engine/core/Color.h"
#include "engine/core/math.h"
#include "engine/render/MeshData.h"

namespace hound {

struct HeightField;

// How a terrain is coloured: grass on the flat, bare earth and rock on slopes,
// with a gentle mottling so that a wide meadow does not read as one flat colour.
// Colours as a colour picker shows them (sRGB).
struct TerrainColors {
    Color flat{0.36f, 0.55f, 0.25f, 1};
    Color slope{0.47f, 0.40f, 0.30f, 1};
    Color steep{0.50f, 0.49f, 0.46f, 1};
};

// The triangles of a height field spanning x 0..size.x and z 0..size.z, a sample
// of 1 standing size.y high (as the terrain collider reads it). Fields finer than
// `maxSamples` a side are drawn from every n-th sample.
MeshData makeTerrainMesh(const HeightField& field, Vec3 size, const TerrainColors& colors, int maxSamples = 257);

}  // namespace hound
