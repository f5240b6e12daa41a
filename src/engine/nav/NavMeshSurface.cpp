/*
 * Exposes a surface's build settings as named fields, checks their ranges, and passes building and
 * lookup on to the navigation world. The surface holds no mesh itself: `BuildNavMesh` asks the
 * world to build for it, and `hasNavMesh` asks the same world what it has. No setter or hook here
 * notes a changed field, so a new value matters to the mesh only once a build reads it.
 */
#include "engine/nav/NavMeshSurface.h"

#include <array>

#include "engine/core/Engine.h"
#include "engine/nav/Navigation.h"
#include "engine/nav/NavWorld.h"
#include "engine/scene/Field.h"

namespace hound {

namespace {
// In the order of the enumerators, so entry 1 names Monotone, whose value is 1; a new enumerator
// needs its name at the same place.
constexpr std::array<std::string_view, 3> kPartitioningNames = {"Watershed", "Monotone", "Layers"};
}

std::span<const std::string_view> enumNames(NavMeshPartitioning) { return kPartitioningNames; }

void NavMeshSurface::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("agentRadius", agentRadius);
    v("agentHeight", agentHeight);
    v("agentMaxClimb", agentMaxClimb);
    v("agentMaxSlope", agentMaxSlope);
    v("cellSize", cellSize);
    v("cellHeight", cellHeight);
    layerMaskField(v, "layerMask", layerMask);
    v("maxEdgeLength", maxEdgeLength);
    v("maxSimplificationError", maxSimplificationError);
    v("minRegionArea", minRegionArea);
    v("mergeRegionArea", mergeRegionArea);
    v("maxVerticesPerPolygon", maxVerticesPerPolygon);
    v("detailSampleDistance", detailSampleDistance);
    v("detailSampleMaxError", detailSampleMaxError);
    v("partitioning", partitioning);
    v("filterLowHangingObstacles", filterLowHangingObstacles);
    v("filterLedgeSpans", filterLedgeSpans);
    v("filterWalkableLowHeightSpans", filterWalkableLowHeightSpans);
    v("maxAgents", maxAgents);
}

// Reports the first field that fails. The float tests are negated comparisons so that NaN is
// refused as well.
std::optional<FieldError> NavMeshSurface::checkFields() const {
    // `buildNavMesh` divides by the cell size and the cell height, so neither may be 0.
    if (!(cellSize > 0)) return FieldError{"cellSize", "must be above 0 m"};
    if (!(cellHeight > 0)) return FieldError{"cellHeight", "must be above 0 m"};
    // A radius of 0 is allowed: it comes to 0 cells, and the walkable area then loses nothing at
    // its borders.
    if (!(agentRadius >= 0)) return FieldError{"agentRadius", "must be 0 m or more"};
    // Recast needs an agent at least three cells tall.
    if (!(agentHeight >= 3 * cellHeight)) return FieldError{"agentHeight", "must be at least 3 cells (cellHeight) tall"};
    if (!(agentMaxClimb >= 0)) return FieldError{"agentMaxClimb", "must be 0 m or more"};
    if (!(agentMaxSlope >= 0 && agentMaxSlope < 90)) return FieldError{"agentMaxSlope", "must be 0..90 degrees (90 not included)"};
    if (!(maxEdgeLength >= 0)) return FieldError{"maxEdgeLength", "must be 0 m or more"};
    if (!(maxSimplificationError >= 0)) return FieldError{"maxSimplificationError", "must be 0 cells or more"};
    if (minRegionArea < 0) return FieldError{"minRegionArea", "must be 0 cells or more"};
    if (mergeRegionArea < 0) return FieldError{"mergeRegionArea", "must be 0 cells or more"};
    // A polygon needs three corners, and Detour's polygons have room for DT_VERTS_PER_POLYGON of
    // them, so more could not be stored.
    if (maxVerticesPerPolygon < 3 || maxVerticesPerPolygon > DT_VERTS_PER_POLYGON)
        return FieldError{"maxVerticesPerPolygon", "must be 3.." + std::to_string(DT_VERTS_PER_POLYGON)};
    if (!(detailSampleDistance >= 0)) return FieldError{"detailSampleDistance", "must be 0 m or more"};
    if (!(detailSampleMaxError >= 0)) return FieldError{"detailSampleMaxError", "must be 0 m or more"};
    // Not one of the BuildSettings, so it plays no part in the digest that decides whether a
    // cached mesh still fits.
    if (maxAgents < 1) return FieldError{"maxAgents", "must be at least 1"};
    return std::nullopt;
}

void NavMeshSurface::BuildNavMesh() { engine().system<Navigation>().world().build(*this); }

bool NavMeshSurface::hasNavMesh() const {
    const nav::MeshRecord* m = engine().system<Navigation>().world().meshOf(*this);
    // The world may have no record for this surface, or a record without a mesh; both count as
    // having none.
    return m && m->mesh;
}

void NavMeshSurface::OnEnable() { engine().system<Navigation>().noteSurface(*this); }

}  // namespace hound
