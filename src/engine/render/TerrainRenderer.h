#pragma once
#include "engine/core/Behaviour.h"
#include "engine/physics/HeightField.h"
#include "engine/render/TerrainMesh.h"

namespace hound {

class TerrainCollider;

// Draws the ground that the terrain collider on the same object shapes: grass
// where it is flat, earth and rock where it climbs. Without a collider it draws
// its own `heightField` at `size`: ground that is only seen, such as the hills
// beyond the edge of a level. The mesh is made on the first frame it is drawn; a
// terrain's heights do not change in play.
class TerrainRenderer : public Behaviour {
public:
    TerrainColors colors;
    bool castShadows = false;  // hills rarely shade the level, and the field is large to draw twice
    AssetRef<HeightFieldAsset> heightField;  // without a collider only
    Vec3 size{10, 1, 10};                    // metres, as a terrain collider's

    void fields(FieldVisitor& v) override;
    std::optional<FieldError> checkFields() const override;
    void OnEnable() override;
    void OnDisable() override;

    // What is drawn: the collider's field and size, else the renderer's own; null
    // when there is neither.
    const HeightField* field() const;
    Vec3 fieldSize() const;
};

}  // namespace hound
