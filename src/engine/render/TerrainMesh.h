#pragma once
#include "engine/core/Color.h"
#include "engine/core/math.h"
#include "engine/render/MeshData.h"

namespace hound {

struct HeightField;

// How a terrain is coloured: grass on the flat, bare earth and rock on slopes,
// snow (or bare rock) on the heights, broad patches of a second ground (dry grass
// in a meadow, mud on a farm) and a fine mottling, so that a wide meadow does not
// read as one flat colour. Colours as a colour picker shows them (sRGB).
struct TerrainColors {
    Color flat{0.36f, 0.55f, 0.25f, 1};
    Color slope{0.47f, 0.40f, 0.30f, 1};
    Color steep{0.50f, 0.49f, 0.46f, 1};
    // Above `highFrom` metres (over the terrain's foot) the ground turns to `high`,
    // wholly so at `highTo`; flat ground takes it first. highTo <= highFrom: no heights.
    Color high{0.92f, 0.94f, 0.97f, 1};
    float highFrom = 0;
    float highTo = 0;
    // Patches some tens of metres across cover about this share (0..1) of the ground.
    Color patch{0.55f, 0.55f, 0.28f, 1};
    float patchAmount = 0;
    // How much the fine mottling darkens and lightens (0: one even colour).
    float detail = 0.24f;
};

// The triangles of a height field spanning x 0..size.x and z 0..size.z, a sample
// of 1 standing size.y high (as the terrain collider reads it). Fields finer than
// `maxSamples` a side are drawn from every n-th sample.
MeshData makeTerrainMesh(const HeightField& field, Vec3 size, const TerrainColors& colors, int maxSamples = 257);

}  // namespace hound
