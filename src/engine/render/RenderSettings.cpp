/*
 * Hands this component to the Renderer while it is enabled and takes it back when disabled;
 * without a Renderer both steps do nothing. The look's members are visited flat under their own
 * names, with no `look` level above them.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Field.h"

namespace hound {

void RenderSettings::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("skyZenith", look.skyZenith);
    v("skyHorizon", look.skyHorizon);
    v("skyGround", look.skyGround);
    v("ambientSky", look.ambientSky);
    v("ambientGround", look.ambientGround);
    v("ambientIntensity", look.ambientIntensity);
    v("fogDensity", look.fogDensity);
    v("shadowDistance", look.shadowDistance);
    v("exposure", look.exposure);
}

void RenderSettings::OnEnable() {
    if (auto* r = engine().findSystem<Renderer>()) r->setSettings(this);
}

void RenderSettings::OnDisable() {
    if (auto* r = engine().findSystem<Renderer>()) r->clearSettings(this);
}

}  // namespace hound
