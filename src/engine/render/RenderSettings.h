#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

namespace hound {

// How an outdoor scene looks: the sky's gradient, the light it sheds on
// everything (brighter from above than from the ground), and the haze that
// fades distant things into the horizon. Colours as a colour picker shows them
// (sRGB).
struct OutdoorLook {
    Color skyZenith{0.30f, 0.52f, 0.86f, 1};
    Color skyHorizon{0.74f, 0.84f, 0.93f, 1};
    Color skyGround{0.42f, 0.44f, 0.40f, 1};
    Color ambientSky{0.55f, 0.65f, 0.80f, 1};
    Color ambientGround{0.36f, 0.33f, 0.27f, 1};
    float ambientIntensity = 1.0f;
    // Haze thickens with distance: the share of a thing's own colour left at d metres
    // is exp(-(d * fogDensity)^2). 0 turns the haze off.
    float fogDensity = 0.006f;
    // Metres of the view in which things cast the sun's shadows; 0 turns them off.
    float shadowDistance = 60.0f;
    float exposure = 1.0f;
};

// A scene's OutdoorLook. One per scene; a scene without one gets the defaults.
class RenderSettings : public Behaviour {
public:
    OutdoorLook look;

    void fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace hound
