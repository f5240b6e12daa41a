#include "engine/render/MeshRenderer.h"

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Field.h"

namespace hound {

void MeshRenderer::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("shape", shape);
    v("model", model);
    v("color", color);
    v("castShadows", castShadows);
}

// Headless runs have no renderer: the component is then only data.
void MeshRenderer::OnEnable() {
    if (auto* r = engine().findSystem<Renderer>()) r->add(*this);
}

void MeshRenderer::OnDisable() {
    if (auto* r = engine().findSystem<Renderer>()) r->remove(*this);
}

}  // namespace hound
