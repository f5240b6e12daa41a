#include "engine/render/ShadowFit.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/ClipSpace.h"

namespace hound {

ShadowFit fitShadow(const ShadowFitInput& in) {
    // The smallest sphere around the view's slice from the near plane to `distance`:
    // k is how far a corner lies off the axis per metre of depth.
    float n = in.nearPlane, f = std::max(in.distance, in.nearPlane + 0.01f);
    float t = std::tan(in.verticalFovDegrees * kDeg2Rad * 0.5f);
    float k2 = t * t * (1 + in.aspect * in.aspect);
    float zc = std::min(0.5f * (f + n) * (1 + k2), f);
    float radius = std::sqrt((f - zc) * (f - zc) + f * f * k2);

    Vec3 forward = in.cameraRotation * kForward;
    Vec3 centre = in.cameraPosition + forward * zc;

    ShadowFit fit;
    fit.radius = radius;
    fit.depthRange = 2 * radius + in.casterReach;
    fit.texelSize = 1.0f / static_cast<float>(in.resolution);

    // Snap the centre to the texel grid in the light's own axes.
    Quat lightRotation = lookRotation(in.sunDirection, std::abs(in.sunDirection.y) > 0.99f ? kForward : kUp);
    Vec3 local = glm::inverse(lightRotation) * centre;
    float texelWorld = 2 * radius / static_cast<float>(in.resolution);
    local.x = std::floor(local.x / texelWorld) * texelWorld;
    local.y = std::floor(local.y / texelWorld) * texelWorld;
    fit.centre = lightRotation * local;

    Vec3 eye = fit.centre - in.sunDirection * (radius + in.casterReach);
    Mat4 view = viewMatrix(eye, lightRotation);
    Mat4 projection = orthographicProjection(-radius, radius, -radius, radius, 0, fit.depthRange);
    fit.viewProjection = projection * view;
    Mat4 bias = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
    fit.toTexture = bias * fit.viewProjection;
    return fit;
}

bool castsInto(const ShadowFit& fit, const Mat4& lightViewProjection, Vec3 centre, float radius) {
    Vec4 c = lightViewProjection * Vec4(centre, 1);
    // In the light's clip space one unit across is `fit.radius` metres; along depth,
    // half the depth range. Casters nearer the sun than the box still count: the
    // shadow pass clamps their depth to the near face.
    float across = radius / fit.radius;
    float along = 2 * radius / fit.depthRange;
    return std::abs(c.x) <= 1 + across && std::abs(c.y) <= 1 + across && c.z <= 1 + along;
}

}  // namespace hound
