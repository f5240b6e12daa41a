#pragma once
#include "engine/core/math.h"

namespace hound {

// Where the sun's shadow map lies: an orthographic box along the sunlight that
// covers the first `distance` metres of the camera's view. The box's size depends
// only on the view's angles, and its centre moves in whole shadow-map texels, so
// shadow edges stay still while the camera moves and turns.
struct ShadowFit {
    Mat4 viewProjection{1};  // world to the light's clip space
    Mat4 toTexture{1};       // world to the shadow map's [0, 1] cube
    Vec3 centre{0};          // of the covered sphere, world
    float radius = 0;        // metres
    float depthRange = 0;    // metres along the sunlight, from the box's near face
    float texelSize = 0;     // one texel in the map's [0, 1] units
};

struct ShadowFitInput {
    Vec3 sunDirection{0, -1, 0};  // the way sunlight travels (unit)
    Vec3 cameraPosition{0};
    Quat cameraRotation = kIdentity;
    float verticalFovDegrees = 60;
    float aspect = 16.0f / 9.0f;
    float nearPlane = 0.3f;
    float distance = 60;       // metres of view covered
    float casterReach = 40;    // metres toward the sun beyond the sphere that may still cast into it
    int resolution = 2048;     // texels across
};

ShadowFit fitShadow(const ShadowFitInput& in);

// Whether a sphere can cast a shadow into the box.
bool castsInto(const ShadowFit& fit, const Mat4& lightViewProjection, Vec3 centre, float radius);

}  // namespace hound
