#pragma once
// The engine's space, in one place. Everything is GLM underneath; this header fixes
// the conventions that GLM leaves open, so that every file reads angles and axes alike:
//
//   - Left-handed: +X right, +Y up, +Z forward. Units are metres.
//   - Angles are degrees at every API (GLM works in radians; only this file converts).
//   - A positive angle about an axis turns the way ordinary quaternion math turns it with
//     these labels: positive yaw (about +Y) turns +Z toward +X, clockwise seen from above;
//     positive pitch (about +X) turns +Z toward -Y, nose down; positive roll (about +Z)
//     turns +X toward +Y.
//   - Euler angles (x = pitch, y = yaw, z = roll) apply roll first, then pitch, then yaw:
//     q = qYaw * qPitch * qRoll. Read back, each lies in [0, 360).
//
// Rotations are unit quaternions; given unit quaternions, every function here returns one.
// Functions that blend or step take their factor clamped to 0..1 unless they say so.
// A vector shorter than kMinDirectionLength has no direction: functions that need one
// treat it as zero and say what they do then.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <limits>

namespace hound {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
// Divided in double, then rounded once: kRad2Deg is the float 57.29578 that the dog's
// heading formula multiplies atan2 by.
inline constexpr float kDeg2Rad = static_cast<float>(3.14159265358979323846 / 180.0);
inline constexpr float kRad2Deg = static_cast<float>(180.0 / 3.14159265358979323846);

inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};

// Metres (or whatever unit the vector has); below this a vector counts as zero.
inline constexpr float kMinDirectionLength = 1e-6f;

// For smoothDamp's maxSpeed: no limit on the speed.
inline constexpr float kNoSpeedLimit = std::numeric_limits<float>::infinity();

// ---- Rotations --------------------------------------------------------------------

inline constexpr Quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};  // GLM's order: w, x, y, z

// Rotation by `degrees` about `axis` (any length; a zero axis gives the identity).
Quat angleAxis(float degrees, Vec3 axis);

// Euler angles in degrees, (pitch about X, yaw about Y, roll about Z); any range.
Quat eulerToQuat(Vec3 degrees);

// The Euler angles of q, each in [0, 360). At gimbal lock (pitch 90 or 270) yaw and
// roll turn about the same axis; the whole turn is then read as yaw and roll is 0.
Vec3 quatToEuler(Quat q);

// The rotation q with only its yaw kept (pitch and roll 0): an animal turning toward
// the dog stays upright.
Quat yawOnly(Quat q);

// The rotation whose +Z is `forward` and whose +Y is as close to `up` as it can be.
// A zero `forward` gives the identity. When `forward` is parallel to `up` (or `up` is
// zero) there is no plane to settle the roll in, and the result is the shortest turn
// of +Z onto `forward`, fromToRotation(kForward, forward).
Quat lookRotation(Vec3 forward, Vec3 up = kUp);

// Spherical blend from a (t = 0) to b (t = 1) at constant angular speed, the short way
// round. t is clamped to 0..1.
Quat slerp(Quat a, Quat b, float t);

// Normalised linear blend from a to b, the short way round; cheaper than slerp, its
// angular speed not constant. t is clamped to 0..1. The camera pivot's swing back to
// the dog and the dog's ground alignment use this one.
Quat lerp(Quat a, Quat b, float t);

// `from` turned toward `to` by at most maxDegrees (>= 0); `to` itself once within reach.
Quat rotateTowards(Quat from, Quat to, float maxDegrees);

// The angle in degrees, 0..180, of the turn that takes a to b.
float angle(Quat a, Quat b);

// The shortest turn that takes the direction of `from` onto that of `to`. Either vector
// zero gives the identity. Opposite vectors turn 180 degrees about the axis nearest
// to world up that is square to `from` (about +Y for horizontal vectors: an about-turn).
Quat fromToRotation(Vec3 from, Vec3 to);

// ---- Vectors ----------------------------------------------------------------------

// cur moved straight toward target by at most maxDelta (>= 0); target once within reach.
Vec3 moveTowards(Vec3 cur, Vec3 target, float maxDelta);

// The unsigned angle in degrees, 0..180, between a and b; 0 if either is zero.
float angleBetween(Vec3 a, Vec3 b);

// v with its part along `normal` removed (normal of any length; zero normal: v).
Vec3 projectOnPlane(Vec3 v, Vec3 normal);

// a + (b - a) * t with t clamped to 0..1.
Vec3 lerp(Vec3 a, Vec3 b, float t);

float distance(Vec3 a, Vec3 b);

// v scaled to length 1; a vector shorter than kMinDirectionLength gives (0, 0, 0).
Vec3 normalizedOrZero(Vec3 v);

// ---- Scalars ----------------------------------------------------------------------

float clamp01(float v);

// a + (b - a) * t with t clamped to 0..1.
float lerpScalar(float a, float b, float t);

// Where v lies between a (0) and b (1), clamped to 0..1; 0 when a equals b.
float inverseLerp(float a, float b, float v);

// cur moved toward target by at most maxDelta (>= 0); target once within reach.
float moveTowardsScalar(float cur, float target, float maxDelta);

// t wrapped into 0..length: t - floor(t / length) * length, clamped to 0..length
// (rounding can land exactly on length). length > 0.
float repeat(float t, float length);

// The shortest signed turn in degrees from angle a to angle b, in (-180, 180]:
// deltaAngle(10, 0) and deltaAngle(10, 360) are both -10.
float deltaAngle(float a, float b);

// Like moveTowardsScalar for angles in degrees: turns the short way round and does not
// go past target. Returns target itself once within reach, else cur plus the step
// (not wrapped into 0..360).
float moveTowardsAngle(float cur, float target, float maxDelta);

// ---- Smoothing --------------------------------------------------------------------

// One step of critically damped smoothing of `current` toward `target`: the dog's
// heading smoother (through smoothDampAngle). It is the game's exact recipe, kept
// operation for operation so that headings replay to the bit:
//   w = 2 / smoothTime; x = w dt; k = 1 / (1 + x + 0.48 x^2 + 0.235 x^3);
//   c = current - target, clamped to +-maxSpeed * smoothTime; target' = current - c;
//   t = (velocity + w c) dt; velocity = (velocity - w t) k; result = target' + (c + t) k;
//   if the target lies above current and the result above the target, or the target
//   below current and the result below it, the result is the target and velocity 0.
// `velocity` (units per second) is the smoother's state, carried from step to step by
// the caller and starting at 0. smoothTime is in seconds, roughly the time to reach the
// target; below 0.0001 it counts as 0.0001, so 0 snaps instead of dividing by zero.
// maxSpeed is in units per second (kNoSpeedLimit: none); deltaTime is the step in
// seconds of the clock that drives the value (>= 0; the dog uses the physics step).
float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);

// smoothDamp for angles in degrees: the target is first moved to
// current + deltaAngle(current, target), so the value turns the short way round.
// The result is not wrapped into 0..360.
float smoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float maxSpeed, float deltaTime);

// smoothDamp on each axis on its own (maxSpeed limits each axis separately).
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed,
                float deltaTime);

// ---- Transforms -------------------------------------------------------------------

// The matrix that scales, then rotates, then moves: translate * rotate * scale.
Mat4 trs(Vec3 pos, Quat rot, Vec3 scale);

// Turns a placement by `degrees` about the world-space line through `point` along
// `axis`: the position moves on the circle round that line and the rotation turns by
// the same angle, so an orbiting camera that faced the point keeps facing it.
void rotateAround(Vec3& position, Quat& rotation, Vec3 point, Vec3 axis, float degrees);

}  // namespace hound
