#pragma once
#include "engine/physics/Collider.h"
#include "engine/physics/HeightField.h"

namespace hound {

// Ground from a height field, always static. The field spans x from 0 to size.x
// and z from 0 to size.z from the object's origin; a sample of 1 stands size.y
// above it. The heights come inline or from a height-field asset, not both.
class TerrainCollider final : public Collider {
public:
    Vec3 size{10, 1, 10};  // metres
    HeightField heights;   // inline: samplesX, samplesZ, heights
    AssetRef<HeightFieldAsset> heightField;

    const HeightField& field() const { return heightField ? heightField->field : heights; }

    void fields(FieldVisitor& v) override;
    std::optional<FieldError> checkFields() const override;
    ColliderGeometry geometry() const override;
};

}  // namespace hound
