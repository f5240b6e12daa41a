#pragma once
#include "engine/core/Behaviour.h"
#include "engine/render/TerrainMesh.h"

namespace hound {

// Draws the ground that the terrain collider on the same object shapes: grass
// where it is flat, earth and rock where it climbs. The mesh is made on the first
// frame it is drawn; a terrain's heights do not change in play.
class TerrainRenderer : public Behaviour {
public:
    TerrainColors colors;
    bool castShadows = false;  // hills rarely shade the level, and the field is large to draw twice

    void fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace hound
