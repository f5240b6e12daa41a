/*
 * Holds a terrain's look as a component and lists itself with the renderer while it is enabled.
 * Heights and extent are both looked up collider first, so the two come from the same source.
 */
#include "engine/render/TerrainRenderer.h"

#include "engine/core/Engine.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Field.h"

namespace hound {

void TerrainRenderer::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("flatColor", colors.flat);
    v("slopeColor", colors.slope);
    v("steepColor", colors.steep);
    v("highColor", colors.high);
    v("highFrom", colors.highFrom);
    v("highTo", colors.highTo);
    v("patchColor", colors.patch);
    v("patchAmount", colors.patchAmount);
    v("detail", colors.detail);
    v("castShadows", castShadows);
    v("heightField", heightField);
    v("size", size);
}

std::optional<FieldError> TerrainRenderer::checkFields() const {
    // Errors carry the names that fields() gives the visitor, so a renamed field must change in
    // both places.
    if (colors.patchAmount < 0 || colors.patchAmount > 1) return FieldError{"patchAmount", "a share from 0 to 1"};
    if (colors.detail < 0 || colors.detail > 1) return FieldError{"detail", "from 0 to 1"};
    // Written as a negation so that NaN is refused too. Without a heightField the size goes
    // unchecked.
    if (heightField && !(size.x > 0 && size.z > 0 && size.y >= 0))
        return FieldError{"size", "the extent along x and z must be above 0, the height 0 or more"};
    return std::nullopt;
}

const HeightField* TerrainRenderer::field() const {
    if (const TerrainCollider* c = GetComponent<TerrainCollider>()) return &c->field();
    // The pointer refers to data held by the collider or the asset; the caller does not own it.
    return heightField ? &heightField->field : nullptr;
}

Vec3 TerrainRenderer::fieldSize() const {
    const TerrainCollider* c = GetComponent<TerrainCollider>();
    return c ? c->size() : size;
}

void TerrainRenderer::OnEnable() {
    // An engine without a renderer is allowed for: the component then simply is not listed.
    if (auto* r = engine().findSystem<Renderer>()) r->add(*this);
}

void TerrainRenderer::OnDisable() {
    if (auto* r = engine().findSystem<Renderer>()) r->remove(*this);
}

}  // namespace hound
