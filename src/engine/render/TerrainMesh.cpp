/*
 * Builds a coloured triangle mesh from a grid of heights. Each vertex takes its position and
 * normal from the samples around it, then its colour in layers: ground, patches, slope, steep
 * rock, heights, and last the mottling. The order of the layers decides what covers what. The
 * result depends only on the arguments, so the same field gives the same mesh each time.
 */
#include "engine/render/TerrainMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/HeightField.h"

namespace hound {

namespace {

std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Alpha is forced to 1 and t is not limited, so callers clamp it first.
Color mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

// A smooth value noise from the sample grid: the mottling of the ground.
float mottle(float x, float z) {
    // Unsigned arithmetic wraps by definition, so negative cells hash as well as positive ones.
    // The low 16 bits become a value from 0 to 1.
    auto hash = [](int i, int j) {
        std::uint32_t h = static_cast<std::uint32_t>(i) * 374761393u + static_cast<std::uint32_t>(j) * 668265263u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
    };
    // floor, not a plain cast, keeps the fraction in 0..1 for negative coordinates too.
    int i = static_cast<int>(std::floor(x)), j = static_cast<int>(std::floor(z));
    float fx = x - static_cast<float>(i), fz = z - static_cast<float>(j);
    // Smoothing the fraction flattens the noise at cell borders, so that no creases show along the
    // grid.
    fx = fx * fx * (3 - 2 * fx);
    fz = fz * fz * (3 - 2 * fz);
    float a = hash(i, j), b = hash(i + 1, j), c = hash(i, j + 1), d = hash(i + 1, j + 1);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fz;
}

}  // namespace

MeshData makeTerrainMesh(const HeightField& field, Vec3 size, const TerrainColors& colors, int maxSamples) {
    MeshData m;
    // A side with one sample has no extent, and the spacing below would divide by zero.
    if (field.samplesX < 2 || field.samplesZ < 2) return m;
    // The smallest step that keeps a side within maxSamples, which must be at least 2. With 257
    // allowed, 257 samples give step 1, and 513 give 511 / 256 + 1 = 2, so 257 vertices.
    int stepX = std::max(1, (field.samplesX - 2) / (maxSamples - 1) + 1);
    int stepZ = std::max(1, (field.samplesZ - 2) / (maxSamples - 1) + 1);
    int nx = (field.samplesX - 1) / stepX + 1, nz = (field.samplesZ - 1) / stepZ + 1;
    // Clamping lets border vertices ask for neighbours beyond the field; they get the border
    // sample.
    auto sample = [&](int i, int j) {
        i = std::clamp(i, 0, field.samplesX - 1);
        j = std::clamp(j, 0, field.samplesZ - 1);
        return field.heights[static_cast<std::size_t>(j * field.samplesX + i)] * size.y;
    };
    // Spacing of the field's own samples, not of the mesh's vertices, which lie stepX and stepZ of
    // them apart.
    const float dx = size.x / static_cast<float>(field.samplesX - 1), dz = size.z / static_cast<float>(field.samplesZ - 1);

    m.vertices.resize(static_cast<std::size_t>(nx * nz));
    for (int b = 0; b < nz; ++b)
        for (int a = 0; a < nx; ++a) {
            int i = a * stepX, j = b * stepZ;
            Vertex& v = m.vertices[static_cast<std::size_t>(b * nx + a)];
            v.position = Vec3(static_cast<float>(i) * dx, sample(i, j), static_cast<float>(j) * dz);
            // The slope from the neighbours on either side.
            float hx = (sample(i + stepX, j) - sample(i - stepX, j)) / (2 * dx * static_cast<float>(stepX));
            float hz = (sample(i, j + stepZ) - sample(i, j - stepZ)) / (2 * dz * static_cast<float>(stepZ));
            v.normal = glm::normalize(Vec3(-hx, 1, -hz));
            v.uv = Vec2(static_cast<float>(i) / static_cast<float>(field.samplesX - 1),
                        static_cast<float>(j) / static_cast<float>(field.samplesZ - 1));
            float steepness = 1 - v.normal.y;  // 0 flat, about 0.3 at 45 degrees
            Color ground = colors.flat;
            if (colors.patchAmount > 0) {
                // Two scales of noise, so that the patches have ragged edges.
                float p = 0.7f * mottle(v.position.x * 0.03f + 17, v.position.z * 0.03f + 5) +
                          0.3f * mottle(v.position.x * 0.11f, v.position.z * 0.11f + 31);
                // The noise gathers round its middle: this threshold leaves about the share asked below it.
                float threshold = 0.225f + 0.55f * colors.patchAmount;
                // The factor 6 makes a patch's edge a sixth of the noise range wide. At
                // patchAmount 0.5 the threshold is 0.5, so noise of 0.5 gives an even mix and
                // noise below about 0.42 a full patch.
                ground = mix(ground, colors.patch, std::clamp((threshold - p) * 6 + 0.5f, 0.0f, 1.0f));
            }
            // Full slope colour comes at steepness 0.125, about 29 degrees; rock starts near 37
            // degrees and is complete near 51.
            Color c = mix(ground, colors.slope, std::clamp(steepness * 8, 0.0f, 1.0f));
            c = mix(c, colors.steep, std::clamp((steepness - 0.2f) * 6, 0.0f, 1.0f));
            if (colors.highTo > colors.highFrom) {
                // Snow clings to the flat and slides off the steep: a slope rises the line.
                float line = colors.highFrom + (colors.highTo - colors.highFrom) * std::clamp(steepness * 3, 0.0f, 1.0f);
                // With heights from 20 to 30, flat ground turns between 20 and 30 metres, while
                // ground of steepness 1/3 or more turns between 30 and 40.
                float above = (v.position.y - line) / (colors.highTo - colors.highFrom);
                c = mix(c, colors.high, std::clamp(above, 0.0f, 1.0f));
            }
            // Brightness varies evenly around 1: a detail of 0.24 gives 0.88 to 1.12, and toByte
            // cuts what passes white.
            float n = 1 - colors.detail / 2 + colors.detail * mottle(v.position.x * 0.15f, v.position.z * 0.15f);
            v.color = {toByte(c.r * n), toByte(c.g * n), toByte(c.b * n), 255};
        }
    // Each cell gives two triangles that share the diagonal from p00 to p11.
    for (int b = 0; b + 1 < nz; ++b)
        for (int a = 0; a + 1 < nx; ++a) {
            auto at = [&](int i, int j) { return static_cast<std::uint32_t>(j * nx + i); };
            std::uint32_t p00 = at(a, b), p10 = at(a + 1, b), p01 = at(a, b + 1), p11 = at(a + 1, b + 1);
            // Fronts face up: seen from above (+Y), clockwise with +X right and +Z up the page.
            m.indices.insert(m.indices.end(), {p00, p01, p11, p00, p11, p10});
        }
    return m;
}

}  // namespace hound
