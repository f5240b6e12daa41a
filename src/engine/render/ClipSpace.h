#pragma once
#include "engine/core/math.h"

namespace hound {

// The one place where the engine's space meets OpenGL's. The engine is left-handed
// (+X right, +Y up, +Z forward); a camera looks along its own +Z. OpenGL's clip
// space has x right, y up, depth -1 (near) to +1 (far), with w the distance along
// the view direction. Everything the renderer draws goes through these.

// World to view: the inverse of the camera's pose. View space keeps the engine's
// handedness: +Z is straight ahead.
Mat4 viewMatrix(Vec3 cameraPosition, Quat cameraRotation);

// View to clip for a perspective camera; `verticalFovDegrees` is the full vertical
// angle, `aspect` width over height, the clip planes in metres.
Mat4 perspectiveProjection(float verticalFovDegrees, float aspect, float nearPlane, float farPlane);

// View to clip for an orthographic box: x in [left, right], y in [bottom, top],
// view depth in [nearPlane, farPlane]. The shadow map's light view uses it.
Mat4 orthographicProjection(float left, float right, float bottom, float top, float nearPlane, float farPlane);

// A pixel's centre (x, y from the bottom-left, +0.5 at centres) of a w × h target
// as a direction in world space, through `inverseViewProjection`.
Vec3 worldRayDirection(const Mat4& inverseViewProjection, Vec2 pixel, Vec2 targetSize);

// The six planes of a view-projection's frustum (xyz inward normal, w offset),
// for culling bounding spheres.
struct Frustum {
    Vec4 planes[6];
    bool intersectsSphere(Vec3 centre, float radius) const;
};
Frustum frustumOf(const Mat4& viewProjection);

}  // namespace hound
