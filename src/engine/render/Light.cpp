/*
 * Registers a light with the RenderWorld while it is enabled, and exposes its settings as named
 * fields.
 */
#include "engine/render/Light.h"

#include "engine/core/Engine.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/Field.h"

namespace hound {

std::span<const std::string_view> enumNames(LightType) {
    // Listed in the enumerators' order, so a value indexes its own name: Point is 1.
    static constexpr std::string_view names[] = {"Directional", "Point", "Spot"};
    return names;
}

std::span<const std::string_view> enumNames(LightShadows) {
    static constexpr std::string_view names[] = {"None", "Hard", "Soft"};
    return names;
}

void Light::OnEnable() {
    if (RenderWorld* world = engine().findSystem<RenderWorld>()) world->add(*this);
}

void Light::OnDisable() {
    // Mirrors OnEnable, so a disabled light leaves the world's list; without a RenderWorld both do
    // nothing.
    if (RenderWorld* world = engine().findSystem<RenderWorld>()) world->remove(*this);
}

void Light::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("lightType", lightType);
    v("color", color);
    v("intensity", intensity);
    v("range", range);
    v("spotAngle", spotAngle);
    v("shadows", shadows);
    v("cullingMask", cullingMask);
}

}  // namespace hound
