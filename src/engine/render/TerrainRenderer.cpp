#include "engine/render/TerrainRenderer.h"

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Field.h"

namespace hound {

void TerrainRenderer::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("flatColor", colors.flat);
    v("slopeColor", colors.slope);
    v("steepColor", colors.steep);
    v("castShadows", castShadows);
}

void TerrainRenderer::OnEnable() {
    if (auto* r = engine().findSystem<Renderer>()) r->add(*this);
}

void TerrainRenderer::OnDisable() {
    if (auto* r = engine().findSystem<Renderer>()) r->remove(*this);
}

}  // namespace hound
