/*
 * Turns a triangle soup into one tile of Detour data, and digests the same inputs so that a
 * finished mesh can be recognised later. The build is a chain in which each Recast product feeds
 * the next: voxel heightfield, compact heightfield, regions, contours, polygons, height detail,
 * and last the Detour tile. Each product sits in an owning handle, so an early return frees
 * whatever was made so far. The result starts as Failed, so a step that breaks off only has to
 * return; the other outcomes are set by name.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "engine/physics/Collider.h"

namespace hound::nav {

const char* describe(BuildStatus status) {
    switch (status) {
        case BuildStatus::Ok: return "built";
        case BuildStatus::NoGeometry: return "no static colliders to build from";
        case BuildStatus::NoWalkableSurface: return "no walkable surface among its colliders";
        case BuildStatus::TooLarge: return "too many vertices for one mesh (over 65535)";
        case BuildStatus::Failed: return "Recast could not build it (out of memory?)";
    }
    // Reached only by a value that is none of the enumerators.
    return "?";
}

namespace {

// Owning handles on Recast's intermediate products.
struct FreeHeightfield {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct FreeCompact {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct FreeContours {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct FreePolyMesh {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct FreeDetail {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Polygons an agent may walk on carry this flag; queries include it.
constexpr unsigned short kWalkableFlag = 1;

}  // namespace

BuiltMesh buildNavMesh(const TriangleSoup& geometry, const BuildSettings& s) {
    BuiltMesh out;
    const float* verts = geometry.vertices.data();
    // Both lists are flat: three floats make a vertex and three indices a triangle, hence the
    // division by 3.
    int nverts = static_cast<int>(geometry.vertices.size() / 3);
    const int* tris = geometry.triangles.data();
    int ntris = static_cast<int>(geometry.triangles.size() / 3);
    if (ntris == 0) {
        out.status = BuildStatus::NoGeometry;
        return out;
    }

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Recast counts these in whole cells, and each rounds towards caution: height and radius up,
    // climb down. With cells 0.3 across and 0.2 up, a radius of 0.5 is 1.67 cells and becomes 2,
    // while a climb of 0.5 is 2.5 cells and becomes 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / s.cellSize);
    cfg.maxSimplificationError = s.maxSimplificationError;
    cfg.minRegionArea = s.minRegionArea;
    cfg.mergeRegionArea = s.mergeRegionArea;
    cfg.maxVertsPerPoly = s.maxVerticesPerPolygon;
    // A sample distance of 0 makes Recast add no height samples inside polygons.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : s.detailSampleDistance;
    cfg.detailSampleMaxError = s.detailSampleMaxError;
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    // False switches off Recast's logging and timers.
    rcContext ctx(false);
    std::unique_ptr<rcHeightfield, FreeHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return out;
    // Starts at 0, Recast's null area, because the marking call writes only the triangles that are
    // flat enough and leaves the rest as they are.
    std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, tris, ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nverts, tris, areas.data(), ntris, *solid, cfg.walkableClimb)) return out;
    // The filters work on the solid spans, so they must run before the compact heightfield is made
    // from them. This one can make spans walkable, so it goes first and the next two can still
    // rule those spans out.
    if (s.filterLowHangingObstacles) rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    if (s.filterLedgeSpans) rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    if (s.filterWalkableLowHeightSpans) rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, FreeCompact> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return out;
    // The compact heightfield holds all that later steps read, so the larger voxel field is let go
    // early to keep peak memory down.
    solid.reset();
    // Takes the agent's radius off the borders of the walkable area, so that a path for the
    // agent's centre keeps its body clear of walls. It has to come before the regions, which are
    // cut from what is left.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return out;
    bool regions = false;
    switch (s.partitioning) {
        case Partitioning::Watershed:
            // Watershed grows its regions from the distance field, so that is built first; the
            // other two methods do without it.
            regions = rcBuildDistanceField(&ctx, *chf) &&
                      rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
            break;
        case Partitioning::Monotone:
            regions = rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
            break;
        // Layer regions take no merge size, so `mergeRegionArea` has no effect with this choice.
        case Partitioning::Layers: regions = rcBuildLayerRegions(&ctx, *chf, 0, cfg.minRegionArea); break;
    }
    if (!regions) return out;

    std::unique_ptr<rcContourSet, FreeContours> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) return out;
    std::unique_ptr<rcPolyMesh, FreePolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh)) return out;
    std::unique_ptr<rcPolyMeshDetail, FreeDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return out;
    if (pmesh->npolys == 0) {
        out.status = BuildStatus::NoWalkableSurface;
        return out;
    }
    // Detour indexes vertices with 16 bits and refuses 0xffff or more, so 65534 is the most that
    // passes. Testing here gives the caller a reason instead of a plain Failed.
    if (pmesh->nverts >= 0xffff) {
        out.status = BuildStatus::TooLarge;
        return out;
    }
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

    // Zeroed first, so whatever is not set below stays off: there are no off-mesh connections, and
    // the tile sits at 0, 0 in layer 0.
    dtNavMeshCreateParams p{};
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    // Detour wants these three in metres, so they come from the settings and not from the cell
    // counts in `cfg`.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    std::memcpy(p.bmin, pmesh->bmin, sizeof p.bmin);
    std::memcpy(p.bmax, pmesh->bmax, sizeof p.bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    // Detour copies the arrays into a buffer of its own, so the Recast meshes may be freed on
    // return; the buffer passes to the caller in `out`.
    if (!dtCreateNavMeshData(&p, &out.data, &out.size)) return out;
    out.status = BuildStatus::Ok;
    out.polygons = pmesh->npolys;
    return out;
}

namespace {

// FNV-1a over 64-bit words: the inputs are floats and ints, hashed by their bits.
struct Hasher {
    std::uint64_t h = 0xcbf29ce484222325ull;
    // Takes the eight bytes lowest first by shifting, so the result does not depend on the
    // machine's byte order.
    void word(std::uint64_t w) {
        for (int i = 0; i < 8; ++i) {
            h ^= (w >> (8 * i)) & 0xff;
            h *= 0x100000001b3ull;
        }
    }
    void f(float x) {
        std::uint32_t bits;
        // Copies the bits instead of converting the value, so 1.2 and 1.3 stay apart; 0 and -0
        // also give different digests.
        std::memcpy(&bits, &x, sizeof bits);
        word(bits);
    }
    void i(long long x) { word(static_cast<std::uint64_t>(x)); }
};

}  // namespace

// The digest depends on order as well as values, so reordering these lists changes it for every
// mesh. A setting added to BuildSettings must be added here too, or a change to it would go
// unnoticed.
std::uint64_t hashInputs(const TriangleSoup& g, const BuildSettings& s) {
    Hasher h;
    for (float x : {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.agentMaxClimb, s.agentMaxSlope,
                    s.maxEdgeLength, s.maxSimplificationError, s.detailSampleDistance, s.detailSampleMaxError})
        h.f(x);
    for (long long x : {static_cast<long long>(s.minRegionArea), static_cast<long long>(s.mergeRegionArea),
                        static_cast<long long>(s.maxVerticesPerPolygon), static_cast<long long>(s.partitioning),
                        static_cast<long long>(s.filterLowHangingObstacles),
                        static_cast<long long>(s.filterLedgeSpans),
                        static_cast<long long>(s.filterWalkableLowHeightSpans)})
        h.i(x);
    // Each list's length goes in ahead of its items, so the digest also marks where the vertices
    // end and the triangles begin.
    h.i(static_cast<long long>(g.vertices.size()));
    for (float x : g.vertices) h.f(x);
    h.i(static_cast<long long>(g.triangles.size()));
    for (int x : g.triangles) h.i(x);
    return h.h;
}

}  // namespace hound::nav
