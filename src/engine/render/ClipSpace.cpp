/*
 * Builds the matrices that carry points from world to view to clip space, and works back from them
 * to pixel rays and culling planes. The rays and planes assume the depth range of -1 to +1 that
 * both projections produce.
 */
#include "engine/render/ClipSpace.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace hound {

Mat4 viewMatrix(Vec3 cameraPosition, Quat cameraRotation) {
    Mat4 pose = glm::translate(Mat4(1), cameraPosition) * glm::mat4_cast(cameraRotation);
    return glm::inverse(pose);
}

// Written out rather than taken from a library's handedness variants, so that the
// mapping stays visible: view z = near goes to clip depth -1, z = far to +1, w = z.
Mat4 perspectiveProjection(float verticalFovDegrees, float aspect, float nearPlane, float farPlane) {
    float f = 1.0f / std::tan(verticalFovDegrees * kDeg2Rad * 0.5f);
    Mat4 m(0);
    m[0][0] = f / aspect;
    m[1][1] = f;
    // With near 1 and far 3 this is 2 and the next term -3: z = 1 gives -1 / 1 = -1, and z = 3
    // gives 3 / 3 = +1.
    m[2][2] = (farPlane + nearPlane) / (farPlane - nearPlane);
    m[3][2] = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    m[2][3] = 1.0f;
    return m;
}

Mat4 orthographicProjection(float left, float right, float bottom, float top, float nearPlane, float farPlane) {
    Mat4 m(1);
    m[0][0] = 2.0f / (right - left);
    m[1][1] = 2.0f / (top - bottom);
    m[2][2] = 2.0f / (farPlane - nearPlane);
    // For left 0 and right 10 the scale is 0.2 and this offset -1, so x = 0 lands on -1 and x = 10
    // on +1.
    m[3][0] = -(right + left) / (right - left);
    m[3][1] = -(top + bottom) / (top - bottom);
    m[3][2] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return m;
}

Vec3 worldRayDirection(const Mat4& inverseViewProjection, Vec2 pixel, Vec2 targetSize) {
    Vec2 ndc = pixel / targetSize * 2.0f - 1.0f;
    Vec4 nearPoint = inverseViewProjection * Vec4(ndc, -1, 1);
    Vec4 farPoint = inverseViewProjection * Vec4(ndc, 1, 1);
    return glm::normalize(Vec3(farPoint) / farPoint.w - Vec3(nearPoint) / nearPoint.w);
}

Frustum frustumOf(const Mat4& vp) {
    // Rows of the matrix combine into the planes (Gribb and Hartmann's construction).
    Vec4 row0(vp[0][0], vp[1][0], vp[2][0], vp[3][0]);
    Vec4 row1(vp[0][1], vp[1][1], vp[2][1], vp[3][1]);
    Vec4 row2(vp[0][2], vp[1][2], vp[2][2], vp[3][2]);
    Vec4 row3(vp[0][3], vp[1][3], vp[2][3], vp[3][3]);
    Frustum f;
    // A point is inside while -w <= x <= w, so w + x and w - x must both be at least 0; y and z
    // give the other two pairs.
    f.planes[0] = row3 + row0;
    f.planes[1] = row3 - row0;
    f.planes[2] = row3 + row1;
    f.planes[3] = row3 - row1;
    f.planes[4] = row3 + row2;
    f.planes[5] = row3 - row2;
    // Unit normals turn the plane equation into a true distance, which intersectsSphere compares
    // with a radius.
    for (Vec4& p : f.planes) p /= glm::length(Vec3(p));
    return f;
}

bool Frustum::intersectsSphere(Vec3 centre, float radius) const {
    // A sphere is rejected only when it lies wholly behind one plane, so one just outside a corner
    // can still pass.
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
    return true;
}

}  // namespace hound
