#include "engine/core/math.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace hound {

namespace {

using DVec3 = glm::dvec3;
using DQuat = glm::dquat;

constexpr double kPiD = 3.14159265358979323846;
constexpr double kDeg2RadD = kPiD / 180.0;
constexpr double kRad2DegD = 180.0 / kPiD;

// Below this sine two directions count as parallel: no plane is left to settle a roll in.
constexpr double kParallelSine = 1e-6;

// Below this cosine of the pitch the Euler reading is at gimbal lock. Rounding of a float
// quaternion leaves about 1e-7 of it at a true 90 degrees; reading yaw and roll apart
// that close to the lock would split the turn between them at random.
constexpr double kGimbalCosine = 1e-5;

// Degrees into [0, 360), also after rounding to float (359.99999999 would round to 360).
float wrapDegrees360(double degrees) {
    double d = std::fmod(degrees, 360.0);
    if (d < 0.0) d += 360.0;
    float f = static_cast<float>(d) + 0.0f;  // + 0 turns -0 into 0
    return f >= 360.0f ? 0.0f : f;
}

// Slerp on the short way round, any t. Works in double and finds the angle by atan2,
// which keeps its precision for nearly equal rotations where acos loses it.
Quat slerpUnclamped(Quat a, Quat b, float t) {
    DQuat qa(a);
    DQuat qb(b);
    if (glm::dot(qa, qb) < 0.0) qb = -qb;
    double lenA = glm::length(qa);
    double lenB = glm::length(qb);
    assert(lenA > 0.0 && lenB > 0.0 && "slerp of a zero quaternion");
    qa = qa / lenA;
    qb = qb / lenB;
    // Half of the turn between them is the angle between the two as 4-vectors.
    double theta = 2.0 * std::atan2(glm::length(qb - qa), glm::length(qb + qa));
    double s = std::sin(theta);
    DQuat r;
    if (s < 1e-9) {
        r = qa * (1.0 - t) + qb * static_cast<double>(t);
    } else {
        r = qa * (std::sin((1.0 - t) * theta) / s) + qb * (std::sin(t * theta) / s);
    }
    return Quat(glm::normalize(r));
}

}  // namespace

// ---- Rotations --------------------------------------------------------------------

Quat angleAxis(float degrees, Vec3 axis) {
    DVec3 a(axis);
    double len = glm::length(a);
    if (len < kMinDirectionLength) return kIdentity;
    return Quat(glm::angleAxis(degrees * kDeg2RadD, a / len));
}

Quat eulerToQuat(Vec3 degrees) {
    DVec3 r = DVec3(degrees) * kDeg2RadD;
    DQuat pitch = glm::angleAxis(r.x, DVec3(1.0, 0.0, 0.0));
    DQuat yaw = glm::angleAxis(r.y, DVec3(0.0, 1.0, 0.0));
    DQuat roll = glm::angleAxis(r.z, DVec3(0.0, 0.0, 1.0));
    return Quat(glm::normalize(yaw * pitch * roll));
}

Vec3 quatToEuler(Quat q) {
    DQuat n(q);
    double len = glm::length(n);
    assert(len > 0.0 && "Euler angles of a zero quaternion");
    n = n / len;
    const double x = n.x, y = n.y, z = n.z, w = n.w;
    // Entries of the rotation matrix (row, column) of yaw * pitch * roll:
    //   m02 = sin yaw cos pitch, m22 = cos yaw cos pitch, m12 = -sin pitch,
    //   m10 = cos pitch sin roll, m11 = cos pitch cos roll.
    const double m00 = 1.0 - 2.0 * (y * y + z * z);
    const double m02 = 2.0 * (x * z + w * y);
    const double m10 = 2.0 * (x * y + w * z);
    const double m11 = 1.0 - 2.0 * (x * x + z * z);
    const double m12 = 2.0 * (y * z - w * x);
    const double m20 = 2.0 * (x * z - w * y);
    const double m22 = 1.0 - 2.0 * (x * x + y * y);

    const double cosPitch = std::hypot(m02, m22);
    double pitch, yaw, roll;
    if (cosPitch < kGimbalCosine) {
        // Pitch +-90: yaw and roll turn about one axis. With roll 0, m00 = cos yaw and
        // m20 = -sin yaw.
        pitch = m12 < 0.0 ? kPiD / 2.0 : -kPiD / 2.0;
        yaw = std::atan2(-m20, m00);
        roll = 0.0;
    } else {
        pitch = std::atan2(-m12, cosPitch);
        yaw = std::atan2(m02, m22);
        roll = std::atan2(m10, m11);
    }
    return Vec3(wrapDegrees360(pitch * kRad2DegD), wrapDegrees360(yaw * kRad2DegD),
                wrapDegrees360(roll * kRad2DegD));
}

Quat yawOnly(Quat q) { return eulerToQuat(Vec3(0.0f, quatToEuler(q).y, 0.0f)); }

Quat lookRotation(Vec3 forward, Vec3 up) {
    DVec3 f(forward);
    double fLen = glm::length(f);
    if (fLen < kMinDirectionLength) return kIdentity;
    f /= fLen;
    DVec3 u(up);
    double uLen = glm::length(u);
    DVec3 right = uLen > 0.0 ? glm::cross(u / uLen, f) : DVec3(0.0);
    double rightLen = glm::length(right);
    if (rightLen < kParallelSine) return fromToRotation(kForward, Vec3(f));
    right /= rightLen;
    // The basis (right, up', forward) is the rotated (+X, +Y, +Z).
    glm::dmat3 basis(right, glm::cross(f, right), f);
    return Quat(glm::normalize(glm::quat_cast(basis)));
}

Quat slerp(Quat a, Quat b, float t) { return slerpUnclamped(a, b, clamp01(t)); }

Quat lerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    if (glm::dot(a, b) < 0.0f) b = -b;
    Quat r = a * (1.0f - t) + b * t;
    float len = glm::length(r);
    assert(len > 0.0f && "lerp of zero quaternions");
    return r / len;
}

Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
    assert(maxDegrees >= 0.0f && "rotateTowards takes a step of 0 degrees or more");
    float between = angle(from, to);
    if (between <= maxDegrees) return to;
    return slerpUnclamped(from, to, maxDegrees / between);
}

float angle(Quat a, Quat b) {
    // The turn from a to b is conj(a) * b; its angle is 2 atan2(|xyz|, |w|), which is
    // also right for quaternions that are not quite unit length.
    DQuat d = glm::conjugate(DQuat(a)) * DQuat(b);
    double half = std::atan2(glm::length(DVec3(d.x, d.y, d.z)), std::fabs(d.w));
    return static_cast<float>(2.0 * half * kRad2DegD);
}

Quat fromToRotation(Vec3 from, Vec3 to) {
    DVec3 f(from);
    DVec3 t(to);
    double fLen = glm::length(f);
    double tLen = glm::length(t);
    if (fLen < kMinDirectionLength || tLen < kMinDirectionLength) return kIdentity;
    f /= fLen;
    t /= tLen;
    double cosine = glm::dot(f, t);
    DVec3 axis = glm::cross(f, t);
    if (glm::length(axis) < kParallelSine) {
        if (cosine > 0.0) return kIdentity;
        // About-turn: about the direction square to `from` that is nearest to world up,
        // or to world right when `from` is vertical.
        DVec3 about = DVec3(0.0, 1.0, 0.0) - f * f.y;
        if (glm::length(about) < 1e-3) about = DVec3(1.0, 0.0, 0.0) - f * f.x;
        return Quat(glm::angleAxis(kPiD, glm::normalize(about)));
    }
    // The quaternion of the half-way rotation: (1 + cos, sin * axis), normalised.
    return Quat(glm::normalize(DQuat(1.0 + cosine, axis.x, axis.y, axis.z)));
}

// ---- Vectors ----------------------------------------------------------------------

Vec3 moveTowards(Vec3 cur, Vec3 target, float maxDelta) {
    assert(maxDelta >= 0.0f && "moveTowards takes a step of 0 or more");
    Vec3 diff = target - cur;
    float dist = glm::length(diff);
    if (dist <= maxDelta) return target;
    return cur + diff * (maxDelta / dist);
}

float angleBetween(Vec3 a, Vec3 b) {
    DVec3 da(a);
    DVec3 db(b);
    // atan2 keeps its precision near 0 and 180 degrees, where acos of the dot loses it.
    return static_cast<float>(
        std::atan2(glm::length(glm::cross(da, db)), glm::dot(da, db)) * kRad2DegD);
}

Vec3 projectOnPlane(Vec3 v, Vec3 normal) {
    float n2 = glm::dot(normal, normal);
    if (n2 <= 0.0f) return v;
    return v - normal * (glm::dot(v, normal) / n2);
}

Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * clamp01(t); }

float distance(Vec3 a, Vec3 b) { return glm::length(b - a); }

Vec3 normalizedOrZero(Vec3 v) {
    float len = glm::length(v);
    if (len < kMinDirectionLength) return Vec3(0.0f);
    return v / len;
}

// ---- Scalars ----------------------------------------------------------------------

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float lerpScalar(float a, float b, float t) { return a + (b - a) * clamp01(t); }

float inverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return clamp01((v - a) / (b - a));
}

float moveTowardsScalar(float cur, float target, float maxDelta) {
    assert(maxDelta >= 0.0f && "moveTowardsScalar takes a step of 0 or more");
    float diff = target - cur;
    if (std::fabs(diff) <= maxDelta) return target;
    return cur + (diff > 0.0f ? maxDelta : -maxDelta);
}

float repeat(float t, float length) {
    assert(length > 0.0f && "repeat needs a length above 0");
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float deltaAngle(float a, float b) {
    float d = repeat(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float moveTowardsAngle(float cur, float target, float maxDelta) {
    float delta = deltaAngle(cur, target);
    if (std::fabs(delta) <= maxDelta) return target;
    return moveTowardsScalar(cur, cur + delta, maxDelta);
}

// ---- Smoothing --------------------------------------------------------------------

float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    assert(deltaTime >= 0.0f && "smoothDamp cannot step back in time");
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    const float c = std::clamp(current - target, -maxChange, maxChange);
    target = current - c;
    const float t = (velocity + omega * c) * deltaTime;
    velocity = (velocity - omega * t) * k;
    float result = target + (c + t) * k;
    // No overshoot: a value that passes the target stops on it, and stops dead.
    const bool passedAbove = originalTarget > current && result > originalTarget;
    const bool passedBelow = originalTarget < current && result < originalTarget;
    if (passedAbove || passedBelow) {
        result = originalTarget;
        velocity = 0.0f;
    }
    return result;
}

float smoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float maxSpeed, float deltaTime) {
    target = current + deltaAngle(current, target);
    return smoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed,
                float deltaTime) {
    Vec3 r;
    for (int i = 0; i < 3; ++i) {
        r[i] = smoothDamp(current[i], target[i], velocity[i], smoothTime, maxSpeed, deltaTime);
    }
    return r;
}

// ---- Transforms -------------------------------------------------------------------

Mat4 trs(Vec3 pos, Quat rot, Vec3 scale) {
    Mat4 m = glm::mat4_cast(rot);
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vec4(pos, 1.0f);
    return m;
}

void rotateAround(Vec3& position, Quat& rotation, Vec3 point, Vec3 axis, float degrees) {
    Quat turn = angleAxis(degrees, axis);
    position = point + turn * (position - point);
    // Renormalised: an orbit turns a little every frame for as long as the scene runs.
    rotation = glm::normalize(turn * rotation);
}

}  // namespace hound
