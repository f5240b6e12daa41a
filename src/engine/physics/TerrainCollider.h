#pragma once
#include "engine/physics/Collider.h"
#include "engine/physics/HeightField.h"

namespace hound {

// Ground from a height field, always static. The field spans x from 0 to size.x
// and z from 0 to size.z from the object's origin; a sample of 1 stands size.y
// above it. The heights come inline or from a height-field asset, not both.
class TerrainCollider final : public Collider {
public:
    Vec3 size() const { return size_; }  // metres
    void setSize(Vec3 metres) { set(size_, metres); }
    // The heights in use: the asset's, else the inline ones.
    const HeightField& field() const { return heightField_ ? heightField_->field : heights_; }
    // Inline heights, in place of any asset.
    void setHeights(HeightField heights);

    void fields(FieldVisitor& v) override;
    std::optional<FieldError> checkFields() const override;
    ColliderGeometry geometry() const override;

private:
    Vec3 size_{10, 1, 10};
    HeightField heights_;  // inline: samplesX, samplesZ, heights
    AssetRef<HeightFieldAsset> heightField_;
};

}  // namespace hound
