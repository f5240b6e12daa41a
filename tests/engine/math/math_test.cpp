// The engine's space: every expected value here is worked by hand from the
// conventions (left-handed, +X right, +Y up, +Z forward, degrees, roll then pitch
// then yaw), not read back from the code.
#include "engine/core/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <sstream>
#include <string>

namespace hound {
namespace {

constexpr float kTol = 1e-5f;       // metres, unit-vector components, quaternion parts
constexpr float kAngleTol = 1e-3f;  // degrees
const float kHalf = std::sqrt(0.5f);

std::string str(Vec3 v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}

std::string str(Quat q) {
    std::ostringstream s;
    s << "(w " << q.w << ", x " << q.x << ", y " << q.y << ", z " << q.z << ")";
    return s.str();
}

::testing::AssertionResult vecNear(Vec3 actual, Vec3 expected, float tol = kTol) {
    for (int i = 0; i < 3; ++i) {
        if (!(std::fabs(actual[i] - expected[i]) <= tol)) {
            return ::testing::AssertionFailure()
                   << "got " << str(actual) << ", expected " << str(expected);
        }
    }
    return ::testing::AssertionSuccess();
}

// q and -q are one rotation; compared part by part with either sign.
::testing::AssertionResult sameRotation(Quat actual, Quat expected, float tol = kTol) {
    auto near = [&](float sign) {
        return std::fabs(actual.w - sign * expected.w) <= tol &&
               std::fabs(actual.x - sign * expected.x) <= tol &&
               std::fabs(actual.y - sign * expected.y) <= tol &&
               std::fabs(actual.z - sign * expected.z) <= tol;
    };
    if (near(1.0f) || near(-1.0f)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got " << str(actual) << ", expected " << str(expected) << " (either sign)";
}

// Angles compared on the circle: 359.9999 and 0 are 0.0001 apart.
::testing::AssertionResult anglesNear(Vec3 actual, Vec3 expected, float tol = kAngleTol) {
    for (int i = 0; i < 3; ++i) {
        double d = std::fmod(std::fabs(double(actual[i]) - expected[i]), 360.0);
        if (!(std::min(d, 360.0 - d) <= tol)) {
            return ::testing::AssertionFailure()
                   << "got " << str(actual) << ", expected " << str(expected);
        }
    }
    return ::testing::AssertionSuccess();
}

// Rotations about one axis, built by hand: (cos h, sin h * axis) with h half the angle.
Quat yawQuat(float degrees) {
    float h = degrees * 0.5f * kDeg2Rad;
    return Quat(std::cos(h), 0.0f, std::sin(h), 0.0f);
}
Quat pitchQuat(float degrees) {
    float h = degrees * 0.5f * kDeg2Rad;
    return Quat(std::cos(h), std::sin(h), 0.0f, 0.0f);
}
Quat rollQuat(float degrees) {
    float h = degrees * 0.5f * kDeg2Rad;
    return Quat(std::cos(h), 0.0f, 0.0f, std::sin(h));
}

// ---- Constants --------------------------------------------------------------------

TEST(MathConstants, axes_and_degree_factors_match_the_game) {
    EXPECT_TRUE(vecNear(kForward, {0, 0, 1}, 0.0f));
    EXPECT_TRUE(vecNear(kUp, {0, 1, 0}, 0.0f));
    EXPECT_TRUE(vecNear(kRight, {1, 0, 0}, 0.0f));
    // The dog's wanted heading multiplies atan2 by 57.29578: the same float.
    EXPECT_EQ(kRad2Deg, 57.29578f);
    EXPECT_FLOAT_EQ(90.0f * kDeg2Rad, 1.5707964f);
}

// ---- Euler angles -----------------------------------------------------------------

TEST(EulerToQuat, turns_the_axes_the_way_the_conventions_say) {
    struct Case {
        const char* what;
        Vec3 euler;
        Vec3 in;
        Vec3 out;
    };
    const Case cases[] = {
        {"yaw 90 turns forward to the right", {0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        {"yaw 90 turns right to the back", {0, 90, 0}, {1, 0, 0}, {0, 0, -1}},
        {"yaw -90 turns forward to the left", {0, -90, 0}, {0, 0, 1}, {-1, 0, 0}},
        {"yaw 180 turns forward to the back", {0, 180, 0}, {0, 0, 1}, {0, 0, -1}},
        {"pitch 90 turns forward down", {90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {"pitch 45 tips forward halfway down", {45, 0, 0}, {0, 0, 1}, {0, -kHalf, kHalf}},
        {"roll 90 turns right to up", {0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
        // Pitch before yaw: pitch leaves +X alone, then yaw turns it back. (Yaw first
        // would send it to the back and pitch then up, to (0, 1, 0).)
        {"pitch then yaw", {90, 90, 0}, {1, 0, 0}, {0, 0, -1}},
        // Roll before yaw: roll lifts +X to up, and yaw leaves up alone. (Yaw first
        // would give (0, 0, -1), which roll leaves alone.)
        {"roll then yaw", {0, 90, 90}, {1, 0, 0}, {0, 1, 0}},
        // Roll before pitch: roll lifts +X to up, pitch 90 tips up to forward.
        // (Pitch first leaves +X alone, roll then lifts it to up.)
        {"roll then pitch", {90, 0, 90}, {1, 0, 0}, {0, 0, 1}},
        {"angles past a full turn", {0, 450, 0}, {0, 0, 1}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(vecNear(eulerToQuat(c.euler) * c.in, c.out));
    }
}

TEST(EulerToQuat, composes_yaw_times_pitch_times_roll) {
    Quat expected = angleAxis(45, kUp) * angleAxis(30, kRight) * angleAxis(60, kForward);
    EXPECT_TRUE(sameRotation(eulerToQuat({30, 45, 60}), expected));
    EXPECT_TRUE(sameRotation(eulerToQuat({30, 45, 60}), yawQuat(45) * pitchQuat(30) * rollQuat(60)));
}

TEST(AngleAxis, takes_degrees_and_an_axis_of_any_length) {
    EXPECT_TRUE(sameRotation(angleAxis(90, {0, 2, 0}), Quat(kHalf, 0, kHalf, 0)));
    EXPECT_TRUE(sameRotation(angleAxis(-90, {0, 0, 5}), Quat(kHalf, 0, 0, -kHalf)));
    EXPECT_TRUE(vecNear(angleAxis(180, kRight) * kUp, {0, -1, 0}));
    EXPECT_TRUE(sameRotation(angleAxis(45, {0, 0, 0}), kIdentity, 0.0f));
}

TEST(QuatToEuler, reads_angles_back_in_0_to_360) {
    struct Case {
        Vec3 written;
        Vec3 read;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-30, -45, -60}, {330, 315, 300}},
        {{-80, 10, 10}, {280, 10, 10}},
        {{80, 200, 300}, {80, 200, 300}},
        {{0, 370, 0}, {0, 10, 0}},
        {{0, 720, 0}, {0, 0, 0}},
        {{0, 359.5f, 0}, {0, 359.5f, 0}},
        {{0, -0.25f, 0}, {0, 359.75f, 0}},
        // Pitch past 90 is read as pitch 80 with yaw and roll turned half round:
        // both send forward to (0, -sin 100, cos 100).
        {{100, 0, 0}, {80, 180, 180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("written " + str(c.written));
        Vec3 read = quatToEuler(eulerToQuat(c.written));
        EXPECT_TRUE(anglesNear(read, c.read));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(read[i], 0.0f);
            EXPECT_LT(read[i], 360.0f);
            EXPECT_FALSE(std::signbit(read[i])) << "-0 would show as -0 in the state dump";
        }
    }
}

TEST(QuatToEuler, folds_the_turn_into_yaw_at_gimbal_lock) {
    // At pitch +90, local roll turns about world -Y, so Rx(90) Rz(r) = Ry(-r) Rx(90):
    // yaw and roll merge into yaw - roll. At pitch -90 the roll axis is +Y: yaw + roll.
    struct Case {
        Vec3 written;
        Vec3 read;
    };
    const Case cases[] = {
        {{90, 30, 0}, {90, 30, 0}},
        {{-90, 30, 0}, {270, 30, 0}},
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
        {{90, 0, 45}, {90, 315, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("written " + str(c.written));
        Vec3 read = quatToEuler(eulerToQuat(c.written));
        EXPECT_TRUE(anglesNear(read, c.read));
        EXPECT_TRUE(sameRotation(eulerToQuat(read), eulerToQuat(c.written)));
    }
}

TEST(QuatToEuler, float_rounding_at_gimbal_lock_does_not_split_yaw_and_roll_at_random) {
    // A rotation that has been through float arithmetic sits a rounding away from the
    // lock (cos pitch about 1e-7); it must still read as the plain yaw it was.
    Quat q = eulerToQuat({90, 30, 0});
    q.w = std::nextafter(q.w, 1.0f);
    q.y = std::nextafter(q.y, 0.0f);
    EXPECT_TRUE(anglesNear(quatToEuler(q), {90, 30, 0}));
}

TEST(QuatToEuler, near_gimbal_lock_the_reading_still_rebuilds_the_rotation) {
    for (float pitch : {89.9f, 89.99f, 89.9999f, -89.9f, -89.99f, -89.9999f}) {
        SCOPED_TRACE(pitch);
        Quat q = eulerToQuat({pitch, 30, 20});
        EXPECT_TRUE(sameRotation(eulerToQuat(quatToEuler(q)), q, 1e-5f));
    }
}

TEST(YawOnly, keeps_the_heading_and_stands_upright) {
    Quat q = yawOnly(eulerToQuat({30, 45, 60}));
    EXPECT_TRUE(sameRotation(q, yawQuat(45)));
    EXPECT_TRUE(vecNear(q * kUp, kUp));
}

// ---- Look rotation and from-to ----------------------------------------------------

TEST(LookRotation, points_forward_along_the_given_direction) {
    struct Case {
        const char* what;
        Vec3 forward;
        Vec3 up;
        Vec3 euler;
    };
    const Case cases[] = {
        {"right is yaw 90", {1, 0, 0}, kUp, {0, 90, 0}},
        {"back is yaw 180", {0, 0, -1}, kUp, {0, 180, 0}},
        {"left is yaw 270", {-2, 0, 0}, kUp, {0, 270, 0}},
        {"forward and right, any length, is yaw 45", {3, 0, 3}, kUp, {0, 45, 0}},
        {"forward and down is pitch 45", {0, -1, 1}, kUp, {45, 0, 0}},
        // +Y must go to +X: roll 90 sends +Y to -X, so roll -90.
        {"up along +X rolls to 270", {0, 0, 1}, {1, 0, 0}, {0, 0, 270}},
        {"zero forward is the identity", {0, 0, 0}, kUp, {0, 0, 0}},
        // No plane for the roll: the shortest turn of +Z onto +Y, a pitch of -90.
        {"straight up is pitch -90", {0, 1, 0}, kUp, {270, 0, 0}},
        {"straight down is pitch 90", {0, -3, 0}, kUp, {90, 0, 0}},
        {"zero up is the shortest turn", {1, 0, 0}, {0, 0, 0}, {0, 90, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(sameRotation(lookRotation(c.forward, c.up), eulerToQuat(c.euler)));
    }
}

TEST(LookRotation, keeps_up_as_close_as_possible_to_the_given_up) {
    // The dog's ground alignment: forward = right x normal on a slope, up = normal.
    struct Case {
        Vec3 forward;
        Vec3 up;
    };
    const Case cases[] = {
        {{1, 2, 3}, kUp},
        {glm::cross(kRight, Vec3(0, 0.8f, -0.6f)), {0, 0.8f, -0.6f}},
        {{0, 0, 1}, {0.3f, 1, 0.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("forward " + str(c.forward) + " up " + str(c.up));
        Quat q = lookRotation(c.forward, c.up);
        Vec3 up = glm::normalize(c.up);
        EXPECT_TRUE(vecNear(q * kForward, glm::normalize(c.forward)));
        // Closest up: right lies square to the wanted up, and up leans toward it.
        EXPECT_NEAR(glm::dot(q * kRight, up), 0.0f, kTol);
        EXPECT_GT(glm::dot(q * kUp, up), 0.0f);
        EXPECT_NEAR(glm::length(q), 1.0f, kTol);
    }
}

TEST(FromToRotation, takes_the_shortest_turn) {
    struct Case {
        const char* what;
        Vec3 from;
        Vec3 to;
        Quat expected;
    };
    const Case cases[] = {
        {"forward to right is yaw 90", {0, 0, 1}, {5, 0, 0}, Quat(kHalf, 0, kHalf, 0)},
        {"forward to down is pitch 90", {0, 0, 2}, {0, -1, 0}, Quat(kHalf, kHalf, 0, 0)},
        {"right to up is roll 90", {1, 0, 0}, {0, 1, 0}, Quat(kHalf, 0, 0, kHalf)},
        {"same direction is no turn", {0, 1, 1}, {0, 2, 2}, kIdentity},
        {"zero from is no turn", {0, 0, 0}, {1, 0, 0}, kIdentity},
        {"zero to is no turn", {1, 0, 0}, {0, 0, 0}, kIdentity},
        // About-turns turn about the axis nearest world up: a dog turns round, it
        // does not roll over.
        {"forward to back turns about up", {0, 0, 1}, {0, 0, -1}, Quat(0, 0, 1, 0)},
        {"right to left turns about up", {1, 0, 0}, {-1, 0, 0}, Quat(0, 0, 1, 0)},
        {"up to down turns about right", {0, 1, 0}, {0, -1, 0}, Quat(0, 1, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Quat q = fromToRotation(c.from, c.to);
        EXPECT_TRUE(sameRotation(q, c.expected));
        if (glm::length(c.from) > 0 && glm::length(c.to) > 0) {
            EXPECT_TRUE(vecNear(q * glm::normalize(c.from), glm::normalize(c.to)));
        }
    }
}

// ---- Blends and steps between rotations -------------------------------------------

TEST(Slerp, blends_at_constant_angular_speed_the_short_way) {
    struct Case {
        const char* what;
        Quat a;
        Quat b;
        float t;
        Quat expected;
    };
    const Case cases[] = {
        {"halfway to yaw 90", kIdentity, yawQuat(90), 0.5f, yawQuat(45)},
        // Constant speed: a third of 120 degrees is 40 (the linear blend gives 38.2).
        {"a third of yaw 120", kIdentity, yawQuat(120), 1.0f / 3.0f, yawQuat(40)},
        // Yaw 350 is yaw -10: halfway from 10 is 0, not 180.
        {"across north", yawQuat(10), yawQuat(350), 0.5f, yawQuat(0)},
        {"a quarter across north", yawQuat(10), yawQuat(350), 0.25f, yawQuat(5)},
        {"the negated quaternion is the same target", kIdentity, -yawQuat(90), 0.5f, yawQuat(45)},
        {"t above 1 stops at b", kIdentity, yawQuat(90), 2.0f, yawQuat(90)},
        {"t below 0 stays at a", kIdentity, yawQuat(90), -1.0f, kIdentity},
        {"equal ends", pitchQuat(30), pitchQuat(30), 0.7f, pitchQuat(30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Quat q = slerp(c.a, c.b, c.t);
        EXPECT_TRUE(sameRotation(q, c.expected));
        EXPECT_NEAR(glm::length(q), 1.0f, kTol);
    }
}

TEST(Lerp, blends_linearly_normalised_and_the_short_way) {
    struct Case {
        const char* what;
        Quat a;
        Quat b;
        float t;
        Quat expected;
    };
    // A third of yaw 120: (2/3)(1, 0) + (1/3)(cos 60, sin 60) = (5/6, sqrt(3)/6), an
    // angle of 2 atan(sqrt(3) / 5) = 38.2132 degrees, short of slerp's 40.
    const Case cases[] = {
        {"a third of yaw 120", kIdentity, yawQuat(120), 1.0f / 3.0f, yawQuat(38.21321f)},
        {"halfway is the same as slerp", kIdentity, yawQuat(90), 0.5f, yawQuat(45)},
        {"across north", yawQuat(10), yawQuat(350), 0.5f, yawQuat(0)},
        {"t above 1 stops at b", yawQuat(10), pitchQuat(60), 3.0f, pitchQuat(60)},
        {"t below 0 stays at a", yawQuat(10), pitchQuat(60), -3.0f, yawQuat(10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Quat q = lerp(c.a, c.b, c.t);
        EXPECT_TRUE(sameRotation(q, c.expected));
        EXPECT_NEAR(glm::length(q), 1.0f, kTol);
    }
}

TEST(RotateTowards, steps_by_at_most_the_given_degrees) {
    struct Case {
        const char* what;
        Quat from;
        Quat to;
        float maxDegrees;
        Quat expected;
    };
    const Case cases[] = {
        {"30 of 90", kIdentity, yawQuat(90), 30, yawQuat(30)},
        {"within reach lands on the target", kIdentity, yawQuat(90), 100, yawQuat(90)},
        {"exactly the gap", kIdentity, yawQuat(90), 90, yawQuat(90)},
        {"zero step stays", yawQuat(20), yawQuat(90), 0, yawQuat(20)},
        {"across north, the short way", yawQuat(10), yawQuat(340), 5, yawQuat(5)},
        {"about a tilted axis", kIdentity, pitchQuat(-80), 20, pitchQuat(-20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(sameRotation(rotateTowards(c.from, c.to, c.maxDegrees), c.expected));
    }
}

TEST(QuatAngle, measures_the_turn_between_two_rotations) {
    struct Case {
        const char* what;
        Quat a;
        Quat b;
        float degrees;
    };
    const Case cases[] = {
        {"identity to yaw 90", kIdentity, yawQuat(90), 90},
        {"yaw 10 to yaw 350 is 20 the short way", yawQuat(10), yawQuat(350), 20},
        {"half a turn", yawQuat(0), yawQuat(180), 180},
        {"q and -q are one rotation", pitchQuat(37), -pitchQuat(37), 0},
        // conj(pitch 90) * yaw 90 has w = cos45 cos45 = 1/2: 2 acos(1/2) = 120.
        {"pitch 90 to yaw 90", pitchQuat(90), yawQuat(90), 120},
        {"a thousandth of a degree", kIdentity, rollQuat(0.001f), 0.001f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(angle(c.a, c.b), c.degrees, 1e-4f);
    }
}

// ---- Vectors ----------------------------------------------------------------------

TEST(VectorSteps, move_and_blend_toward_a_target) {
    // (3, 4, 0) is 5 away; a step of 1 goes a fifth of the way.
    EXPECT_TRUE(vecNear(moveTowards({0, 0, 0}, {3, 4, 0}, 1), {0.6f, 0.8f, 0}));
    EXPECT_TRUE(vecNear(moveTowards({1, 1, 1}, {4, 5, 1}, 5), {4, 5, 1}, 0.0f));
    EXPECT_TRUE(vecNear(moveTowards({1, 1, 1}, {4, 5, 1}, 50), {4, 5, 1}, 0.0f));
    EXPECT_TRUE(vecNear(moveTowards({2, 2, 2}, {2, 2, 2}, 0), {2, 2, 2}, 0.0f));

    EXPECT_TRUE(vecNear(lerp(Vec3(0, 0, 0), Vec3(4, -8, 2), 0.25f), {1, -2, 0.5f}));
    EXPECT_TRUE(vecNear(lerp(Vec3(0, 0, 0), Vec3(4, -8, 2), 2.0f), {4, -8, 2}));
    EXPECT_TRUE(vecNear(lerp(Vec3(1, 1, 1), Vec3(4, -8, 2), -1.0f), {1, 1, 1}));

    EXPECT_FLOAT_EQ(distance({1, 2, 3}, {4, 6, 3}), 5.0f);
}

TEST(AngleBetween, is_unsigned_degrees_0_to_180) {
    struct Case {
        Vec3 a;
        Vec3 b;
        float degrees;
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, 90},
        {{1, 0, 0}, {-1, 0, 0}, 180},
        {{1, 1, 0}, {1, 0, 0}, 45},
        {{0, 0, 1}, {1, 0, 0}, 90},
        {{1, 0, 0}, {2, 0, 0}, 0},
        {{0, 0, 0}, {1, 0, 0}, 0},
        // atan(1e-4) = 0.0057296 degrees; acos of the float dot would read 0.
        {{1, 0, 0}, {1, 1e-4f, 0}, 0.0057296f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.a) + " and " + str(c.b));
        EXPECT_NEAR(angleBetween(c.a, c.b), c.degrees, 1e-6f);
    }
}

TEST(VectorShapes, project_and_normalise) {
    EXPECT_TRUE(vecNear(projectOnPlane({1, 2, 3}, {0, 2, 0}), {1, 0, 3}));
    // Along (1, 1, 0): dot 3 over length^2 2, so (1, 2, 3) - 1.5 (1, 1, 0).
    EXPECT_TRUE(vecNear(projectOnPlane({1, 2, 3}, {1, 1, 0}), {-0.5f, 0.5f, 3}));
    EXPECT_TRUE(vecNear(projectOnPlane({1, 2, 3}, {0, 0, 0}), {1, 2, 3}, 0.0f));

    EXPECT_TRUE(vecNear(normalizedOrZero({0, 3, 4}), {0, 0.6f, 0.8f}));
    EXPECT_TRUE(vecNear(normalizedOrZero({0, 0, 0}), {0, 0, 0}, 0.0f));
    EXPECT_TRUE(vecNear(normalizedOrZero({1e-7f, 0, 0}), {0, 0, 0}, 0.0f));
}

// ---- Scalars ----------------------------------------------------------------------

TEST(Scalars, clamp_blend_and_step) {
    struct Case {
        const char* what;
        float got;
        float expected;
    };
    const Case cases[] = {
        {"clamp01 below", clamp01(-1), 0},
        {"clamp01 inside", clamp01(0.5f), 0.5f},
        {"clamp01 above", clamp01(2), 1},
        {"lerpScalar a quarter", lerpScalar(10, 20, 0.25f), 12.5f},
        {"lerpScalar clamps above", lerpScalar(10, 20, 2), 20},
        {"lerpScalar clamps below", lerpScalar(10, 20, -1), 10},
        {"inverseLerp a quarter", inverseLerp(10, 20, 12.5f), 0.25f},
        {"inverseLerp reversed", inverseLerp(20, 10, 12.5f), 0.75f},
        {"inverseLerp clamps above", inverseLerp(10, 20, 30), 1},
        {"inverseLerp clamps below", inverseLerp(10, 20, 0), 0},
        {"inverseLerp of an empty range", inverseLerp(5, 5, 7), 0},
        {"moveTowardsScalar up", moveTowardsScalar(0, 10, 3), 3},
        {"moveTowardsScalar down", moveTowardsScalar(0, -10, 3), -3},
        {"moveTowardsScalar lands", moveTowardsScalar(0, 2, 3), 2},
        {"repeat past one length", repeat(370, 360), 10},
        {"repeat of a negative", repeat(-10, 360), 350},
        {"repeat of two lengths", repeat(720, 360), 0},
        {"repeat of a fraction", repeat(5.5f, 2), 1.5f},
        {"repeat of a negative fraction", repeat(-0.5f, 2), 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(c.got, c.expected);
    }
}

TEST(Angles, take_the_short_way_round) {
    struct Case {
        const char* what;
        float got;
        float expected;
    };
    const Case cases[] = {
        {"deltaAngle 10 to 0", deltaAngle(10, 0), -10},
        {"deltaAngle 10 to 360", deltaAngle(10, 360), -10},
        {"deltaAngle 350 to 10 crosses north", deltaAngle(350, 10), 20},
        {"deltaAngle 0 to -190", deltaAngle(0, -190), 170},
        {"deltaAngle 720 to 1", deltaAngle(720, 1), 1},
        // Half a turn either way reads +180: the range is (-180, 180].
        {"deltaAngle 0 to 180", deltaAngle(0, 180), 180},
        {"deltaAngle 180 to 0", deltaAngle(180, 0), 180},
        {"deltaAngle 0 to 540", deltaAngle(0, 540), 180},
        {"moveTowardsAngle across north", moveTowardsAngle(350, 10, 5), 355},
        {"moveTowardsAngle lands on the target itself", moveTowardsAngle(350, 10, 30), 10},
        {"moveTowardsAngle back across north", moveTowardsAngle(10, 350, 5), 5},
        {"moveTowardsAngle plain", moveTowardsAngle(0, 90, 10), 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(c.got, c.expected);
    }
}

// ---- The smoother -----------------------------------------------------------------

TEST(SmoothDamp, follows_the_recipe_step_by_step) {
    // With smoothTime 2 and a step of 1: w = 1, x = 1, k = 1 / 2.715 = 0.3683241.
    // From 0 toward 10 at rest: c = -10, t = -10, velocity = 10 k, result = 10 - 20 k.
    // With velocity 5: t = -5, velocity = 10 k, result = 10 - 15 k.
    // maxSpeed 2 limits c to -4: target' = 4, t = -4, velocity = 4 k, result = 4 - 8 k.
    // With smoothTime 2 and a step of 0.5 (x = 0.5, k = 1 / 1.649375 = 0.6062903):
    // from 5 toward 5 at -1: c = 0, t = -0.5, velocity = -0.5 k, result = 5 - 0.5 k (and
    // the mirror at +1);
    // a target equal to current lies neither above nor below, so nothing snaps.
    struct Case {
        const char* what;
        float current, target, velocity, smoothTime, maxSpeed, dt;
        float result, velocityAfter;
    };
    const float inf = kNoSpeedLimit;
    const Case cases[] = {
        {"from rest", 0, 10, 0, 2, inf, 1, 2.6335175f, 3.6832413f},
        {"from rest, downward", 0, -10, 0, 2, inf, 1, -2.6335175f, -3.6832413f},
        {"carried velocity", 0, 10, 5, 2, inf, 1, 4.4751381f, 3.6832413f},
        {"speed limit", 0, 10, 0, 2, 2, 1, 1.0534070f, 1.4732965f},
        {"target at current, drifting down", 5, 5, -1, 2, inf, 0.5f, 4.6968549f, -0.3031451f},
        {"target at current, drifting up", 5, 5, 1, 2, inf, 0.5f, 5.3031451f, 0.3031451f},
        {"no time passes", 3, 10, 2, 2, inf, 0, 3, 2},
        // smoothTime 0 counts as 0.0001: w = 20000, x = 400,
        // k = 1 / (1 + 400 + 76800 + 15040000); t = -4000;
        // velocity = 8e7 k = 5.29198; result = 10 - 4010 k = 9.9997347.
        {"zero smoothing time nearly snaps", 0, 10, 0, 0, inf, 0.02f, 9.9997347f, 5.2919849f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float velocity = c.velocity;
        float result = smoothDamp(c.current, c.target, velocity, c.smoothTime, c.maxSpeed, c.dt);
        EXPECT_NEAR(result, c.result, 2e-6f * std::max(1.0f, std::fabs(c.result)));
        EXPECT_NEAR(velocity, c.velocityAfter, 2e-6f * std::max(1.0f, std::fabs(c.velocityAfter)));
    }
}

TEST(SmoothDamp, a_step_that_would_pass_the_target_stops_on_it_dead) {
    // smoothTime 2, step 1, k = 0.3683241. From 0 toward 1 at 100: c = -1, t = 99,
    // result = 1 + 98 k = 37.1, past the target.
    struct Case {
        float current, target, velocity;
    };
    const Case cases[] = {{0, 1, 100}, {0, -1, -100}, {50, 40, -200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        float velocity = c.velocity;
        EXPECT_EQ(smoothDamp(c.current, c.target, velocity, 2, kNoSpeedLimit, 1), c.target);
        EXPECT_EQ(velocity, 0.0f);
    }
}

TEST(SmoothDamp, settles_on_the_target_without_passing_it) {
    float value = 0;
    float velocity = 0;
    float previous = value;
    for (int step = 0; step < 150; ++step) {  // 3 s of 0.02 s physics steps
        value = smoothDamp(value, 10, velocity, 0.4f, kNoSpeedLimit, 0.02f);
        ASSERT_GE(value, previous) << "step " << step;
        ASSERT_LE(value, 10.0f) << "step " << step;
        previous = value;
    }
    EXPECT_NEAR(value, 10.0f, 0.01f);
}

TEST(SmoothDamp, on_vectors_smooths_each_axis_on_its_own) {
    // Each axis is the one-dimensional case from rest: 10 - 20 k and 10 k per 10 units,
    // with maxSpeed 2 limiting the z axis as in the speed-limit case.
    Vec3 velocity(0);
    Vec3 result = smoothDamp(Vec3(0, 0, 0), Vec3(10, -10, 0), velocity, 2, kNoSpeedLimit, 1);
    EXPECT_TRUE(vecNear(result, {2.6335175f, -2.6335175f, 0}));
    EXPECT_TRUE(vecNear(velocity, {3.6832413f, -3.6832413f, 0}));

    velocity = Vec3(0);
    result = smoothDamp(Vec3(0, 0, 0), Vec3(1, 0, 10), velocity, 2, 2, 1);
    EXPECT_TRUE(vecNear(result, {0.2633517f, 0, 1.0534070f}));
    EXPECT_TRUE(vecNear(velocity, {0.3683241f, 0, 1.4732965f}));
}

TEST(SmoothDampAngle, turns_the_dog_the_short_way) {
    // Present yaw 10, wanted heading 360 (350 degrees on): the target becomes
    // 10 + deltaAngle(10, 360) = 0. turnTime 0.4, physics step 0.02: w = 5, x = 0.1,
    // k = 1 / 1.105035 = 0.9049487; c = 10, t = 1; velocity = -5 k; result = 11 k.
    // Present yaw 350 toward 10: target 370, c = -20, t = -2; velocity = 10 k;
    // result = 370 - 22 k.
    struct Case {
        const char* what;
        float yaw, wanted;
        float result, velocityAfter;
    };
    const Case cases[] = {
        {"350 on turns by -10", 10, 360, 9.9544358f, -4.5247436f},
        {"across north turns by +20", 350, 10, 350.0911283f, 9.0494871f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float velocity = 0;
        float result = smoothDampAngle(c.yaw, c.wanted, velocity, 0.4f, kNoSpeedLimit, 0.02f);
        EXPECT_NEAR(result, c.result, 1e-4f);
        EXPECT_NEAR(velocity, c.velocityAfter, 1e-5f);
    }
}

TEST(SmoothDampAngle, a_heading_350_degrees_on_settles_10_degrees_back) {
    float yaw = 10;
    float velocity = 0;
    for (int step = 0; step < 150; ++step) {  // 3 s of physics steps
        float next = smoothDampAngle(yaw, 360, velocity, 0.4f, kNoSpeedLimit, 0.02f);
        ASSERT_LE(next, yaw) << "the dog turned the long way at step " << step;
        ASSERT_GE(next, 0.0f) << "the dog overshot its heading at step " << step;
        yaw = next;
    }
    EXPECT_NEAR(yaw, 0.0f, 0.01f);
}

// ---- Transforms -------------------------------------------------------------------

TEST(Trs, scales_then_rotates_then_moves) {
    // (1, 1, 1) scaled to (2, 3, 4); yaw 90 sends x to -z and z to x: (4, 3, -2);
    // moved by (10, 0, 0): (14, 3, -2). A direction (w = 0) is not moved.
    Mat4 m = trs({10, 0, 0}, yawQuat(90), {2, 3, 4});
    EXPECT_TRUE(vecNear(Vec3(m * Vec4(1, 1, 1, 1)), {14, 3, -2}));
    EXPECT_TRUE(vecNear(Vec3(m * Vec4(0, 0, 1, 0)), {4, 0, 0}));
    EXPECT_TRUE(vecNear(Vec3(m * Vec4(0, 0, 0, 1)), {10, 0, 0}));
    EXPECT_EQ((m * Vec4(1, 1, 1, 1)).w, 1.0f) << "a point must stay a point";
}

TEST(RotateAround, orbits_and_keeps_facing_the_point) {
    // A camera 10 behind the origin looking at it, turned 90 about world up through
    // the origin: (0, 0, -10) goes to (-10, 0, 0) and now looks along +X, still at it.
    Vec3 position(0, 0, -10);
    Quat rotation = kIdentity;
    rotateAround(position, rotation, {0, 0, 0}, kUp, 90);
    EXPECT_TRUE(vecNear(position, {-10, 0, 0}));
    EXPECT_TRUE(sameRotation(rotation, yawQuat(90)));

    // About a point off the origin, with an axis of any length: 180 about the vertical
    // line through (5, 0, 5) sends (5, 2, 0) to (5, 2, 10); the tilt is kept.
    position = {5, 2, 0};
    rotation = pitchQuat(20);
    rotateAround(position, rotation, {5, 0, 5}, {0, 3, 0}, 180);
    EXPECT_TRUE(vecNear(position, {5, 2, 10}));
    EXPECT_TRUE(sameRotation(rotation, yawQuat(180) * pitchQuat(20)));
}

TEST(RotateAround, a_full_orbit_in_small_steps_comes_home) {
    // The orbiting camera turns a little every frame: 36 degrees a second at 60
    // frames a second is 0.6 degrees a frame, 600 frames for a full turn.
    Vec3 position(3, 1, -8);
    Quat rotation = lookRotation(-position);
    const Quat start = rotation;
    for (int frame = 0; frame < 600; ++frame) {
        rotateAround(position, rotation, {0, 0, 0}, kUp, 0.6f);
    }
    EXPECT_TRUE(vecNear(position, {3, 1, -8}, 1e-3f));
    EXPECT_TRUE(sameRotation(rotation, start, 1e-4f));
    EXPECT_NEAR(glm::length(rotation), 1.0f, 1e-6f);
}

}  // namespace
}  // namespace hound
