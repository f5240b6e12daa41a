#pragma once
#include <span>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/physics/LayerMask.h"

namespace hound {

enum class NavMeshPartitioning { Watershed, Monotone, Layers };
std::span<const std::string_view> enumNames(NavMeshPartitioning);

// Marks an object as a navigation area: a navigation mesh is built from the static
// colliders (no Rigidbody above them, not triggers, enabled, on `layerMask`) of this
// object and its descendants when its scene loads, whether the object is active
// then or not, and agents walk on it while it is active. Units as Recast has them:
// metres unless a field says cells (one cell is cellSize across, cellHeight up).
class NavMeshSurface final : public Behaviour {
public:
    float agentRadius = 0.5f;    // metres, rounded up to whole cells
    float agentHeight = 2;       // metres
    float agentMaxClimb = 0.4f;  // metres, rounded down to whole cells
    float agentMaxSlope = 45;    // degrees
    float cellSize = 0.3f;       // metres
    float cellHeight = 0.2f;     // metres
    LayerMask layerMask = LayerMask::kEverything;
    float maxEdgeLength = 12;             // metres
    float maxSimplificationError = 1.3f;  // cells
    int minRegionArea = 64;               // cells: smaller islands are dropped
    int mergeRegionArea = 400;            // cells: smaller regions merge into neighbours
    int maxVerticesPerPolygon = 6;        // 3..6
    float detailSampleDistance = 1.8f;    // metres; below 0.9 the mesh keeps no height detail
    float detailSampleMaxError = 0.2f;    // metres
    NavMeshPartitioning partitioning = NavMeshPartitioning::Watershed;
    bool filterLowHangingObstacles = true;
    bool filterLedgeSpans = true;
    bool filterWalkableLowHeightSpans = true;
    int maxAgents = 128;  // agents that can walk on it at once

    void fields(FieldVisitor& v) override;
    std::optional<FieldError> checkFields() const override;

    // Builds the mesh now from the colliders as they stand (or takes it from the
    // cache when they and the settings are unchanged). Agents on the old mesh are
    // placed again.
    void BuildNavMesh();
    // The mesh exists and has polygons.
    bool hasNavMesh() const;

    void OnEnable() override;
};

}  // namespace hound
