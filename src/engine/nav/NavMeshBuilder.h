#pragma once
// The nav folder's own: turning triangles into Detour navigation-mesh data with
// Recast. Nothing outside src/engine/nav includes this header.
#include <cstdint>
#include <string>
#include <vector>

namespace hound {
struct TriangleSoup;
}

namespace hound::nav {

enum class Partitioning { Watershed, Monotone, Layers };

// How a navigation mesh is made; the units of each are those of Recast's own
// configuration, given here once.
struct BuildSettings {
    float cellSize = 0.3f;        // metres across a voxel
    float cellHeight = 0.2f;      // metres up a voxel
    float agentHeight = 2;        // metres
    float agentRadius = 0.5f;     // metres; rounded up to whole cells
    float agentMaxClimb = 0.4f;   // metres; rounded down to whole cells
    float agentMaxSlope = 45;     // degrees
    float maxEdgeLength = 12;     // metres along a border edge
    float maxSimplificationError = 1.3f;  // cells
    int minRegionArea = 64;       // cells
    int mergeRegionArea = 400;    // cells
    int maxVerticesPerPolygon = 6;
    float detailSampleDistance = 1.8f;  // metres; below 0.9: no height detail
    float detailSampleMaxError = 0.2f;  // metres
    Partitioning partitioning = Partitioning::Watershed;
    bool filterLowHangingObstacles = true;
    bool filterLedgeSpans = true;
    bool filterWalkableLowHeightSpans = true;
};

enum class BuildStatus { Ok, NoGeometry, NoWalkableSurface, TooLarge, Failed };
const char* describe(BuildStatus status);

// Detour tile data made with dtAlloc: hand it to dtNavMesh::init with
// DT_TILE_FREE_DATA, or free it with dtFree.
struct BuiltMesh {
    BuildStatus status = BuildStatus::Failed;
    unsigned char* data = nullptr;
    int size = 0;
    int polygons = 0;
};

// Builds one tile covering all of `geometry` (world space).
[[nodiscard]] BuiltMesh buildNavMesh(const TriangleSoup& geometry, const BuildSettings& settings);

// A 64-bit digest of the inputs of a build: any change of a triangle or a setting changes it.
std::uint64_t hashInputs(const TriangleSoup& geometry, const BuildSettings& settings);

}  // namespace hound::nav
