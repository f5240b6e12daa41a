// How filled images cover their rectangles: the part shown grows with the fill
// amount from the origin the scene names, the way a bar or a gauge of the HUD reads.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "engine/render/UiGeometry.h"

namespace hound {
namespace {

// The shoelace sum: each edge adds the cross product of its two end points, and the modulo closes
// the outline from the last point back to the first. The absolute value makes the result the same
// for either winding, so clockwise and counter-clockwise fills share one check. An empty fan gives
// 0.
float fanArea(const std::vector<Vec2>& fan) {
    float twice = 0;
    for (std::size_t i = 0; i < fan.size(); ++i) {
        Vec2 a = fan[i], b = fan[(i + 1) % fan.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) * 0.5f;
}

Vec2 fanCentroid(const std::vector<Vec2>& fan) {
    // Of the triangles around fan[0], weighted by area.
    Vec2 sum(0);
    // A fan of fewer than three points, or one with no area, leaves this at 0 and the division at
    // the end yields no usable point, so callers check the size first.
    float total = 0;
    for (std::size_t i = 1; i + 1 < fan.size(); ++i) {
        float area = std::abs((fan[i].x - fan[0].x) * (fan[i + 1].y - fan[0].y) -
                              (fan[i + 1].x - fan[0].x) * (fan[i].y - fan[0].y)) * 0.5f;
        // A triangle's centroid is the mean of its corners; a triangle squashed to a line has no
        // area and so no say in the result.
        sum += (fan[0] + fan[i] + fan[i + 1]) / 3.0f * area;
        total += area;
    }
    return sum / total;
}

// Its area of 10000 is written out as the divisor in the radial test, and the expected centroids
// are in its units, so a change of size must reach both.
const Rect kSquare{{0, 0}, {100, 100}};

// For Radial360 the origins run 0 bottom, 1 right, 2 top, 3 left, as the cases below show.
struct RadialCase {
    const char* what;
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    float expectedShare;  // of the rectangle's area
    Vec2 expectedCentroid;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter of a
// failed case; it has to stay in the namespace of the struct.
void PrintTo(const RadialCase& c, std::ostream* os) { *os << c.what; }

class RadialFill : public ::testing::TestWithParam<RadialCase> {};

// The share alone cannot tell the sides apart: a quarter from the bottom covers 0.25 either way
// round, and only the centroid, (25, 25) or (75, 25), shows the direction. Three quarters
// clockwise from the right leaves out the top-right quadrant, so x is (75 + 25 + 25) / 3 = 41.67.
TEST_P(RadialFill, covers_the_share_of_the_rectangle_on_the_side_it_starts_from) {
    const RadialCase& c = GetParam();
    std::vector<Vec2> fan;
    radialFill(kSquare, {c.method, c.origin, c.clockwise, c.amount}, fan);
    // Stops the test here, since the centroid below needs at least one triangle.
    ASSERT_GE(fan.size(), 3u);
    EXPECT_NEAR(fanArea(fan) / 10000.0f, c.expectedShare, 1e-3f);
    Vec2 centroid = fanCentroid(fan);
    EXPECT_NEAR(centroid.x, c.expectedCentroid.x, 0.5f);
    EXPECT_NEAR(centroid.y, c.expectedCentroid.y, 0.5f);
    for (Vec2 p : fan) EXPECT_TRUE(kSquare.contains(p)) << p.x << ", " << p.y;
}

// A quarter of a square swept from its centre is a quadrant; half is the half on
// the sweep's side; half a corner sweep is the triangle on the side it starts from.
INSTANTIATE_TEST_SUITE_P(
    Gauges, RadialFill,
    ::testing::Values(
        RadialCase{"full circle", FillMethod::Radial360, 0, true, 1.0f, 1.0f, {50, 50}},
        RadialCase{"quarter clockwise from the bottom: bottom-left", FillMethod::Radial360, 0, true, 0.25f, 0.25f, {25, 25}},
        RadialCase{"quarter counter-clockwise from the bottom: bottom-right", FillMethod::Radial360, 0, false, 0.25f, 0.25f, {75, 25}},
        RadialCase{"quarter clockwise from the top: top-right", FillMethod::Radial360, 2, true, 0.25f, 0.25f, {75, 75}},
        RadialCase{"half clockwise from the left: the top half", FillMethod::Radial360, 3, true, 0.5f, 0.5f, {50, 75}},
        RadialCase{"three quarters clockwise from the right", FillMethod::Radial360, 1, true, 0.75f, 0.75f, {41.67f, 41.67f}},
        RadialCase{"half of a half-disc on the bottom edge, clockwise: the left half", FillMethod::Radial180, 0, true, 0.5f, 0.5f, {25, 50}},
        RadialCase{"half of a corner sweep from the bottom-left", FillMethod::Radial90, 0, true, 0.5f, 0.5f, {33.33f, 66.67f}},
        RadialCase{"a whole corner sweep", FillMethod::Radial90, 2, false, 1.0f, 1.0f, {50, 50}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(RadialFill, shows_nothing_when_empty) {
    // Starts with a leftover point, so the test also proves that an amount of 0 clears the
    // caller's vector.
    std::vector<Vec2> fan{{1, 2}};
    radialFill(kSquare, {FillMethod::Radial360, 0, true, 0.0f}, fan);
    EXPECT_TRUE(fan.empty());
}

struct LinearCase {
    FillMethod method;
    int origin;
    float amount;
    Rect expected;
};

void PrintTo(const LinearCase& c, std::ostream* os) {
    *os << (c.method == FillMethod::Horizontal ? "horizontal" : "vertical") << " from " << c.origin << " at " << c.amount;
}

class LinearFill : public ::testing::TestWithParam<LinearCase> {};

TEST_P(LinearFill, keeps_the_part_next_to_its_origin) {
    const LinearCase& c = GetParam();
    // The bar is 100 × 40 and sits away from (0, 0), so a result that forgot to add the
    // rectangle's own corner would show.
    Rect r = linearFill({{10, 20}, {110, 60}}, {c.method, c.origin, true, c.amount});
    EXPECT_FLOAT_EQ(r.min.x, c.expected.min.x);
    EXPECT_FLOAT_EQ(r.min.y, c.expected.min.y);
    EXPECT_FLOAT_EQ(r.max.x, c.expected.max.x);
    EXPECT_FLOAT_EQ(r.max.y, c.expected.max.y);
}

// Origin 1 measures back from the far edge: 0.3 of 100 keeps x from 110 - 30 = 80, and 0.25 of 40
// keeps y from 60 - 10 = 50. The last case asks for 2.0 and gets the whole bar, never more.
INSTANTIATE_TEST_SUITE_P(Bars, LinearFill,
                         ::testing::Values(LinearCase{FillMethod::Horizontal, 0, 0.3f, {{10, 20}, {40, 60}}},
                                           LinearCase{FillMethod::Horizontal, 1, 0.3f, {{80, 20}, {110, 60}}},
                                           LinearCase{FillMethod::Vertical, 0, 0.5f, {{10, 20}, {110, 40}}},
                                           LinearCase{FillMethod::Vertical, 1, 0.25f, {{10, 50}, {110, 60}}},
                                           LinearCase{FillMethod::Horizontal, 0, 2.0f, {{10, 20}, {110, 60}}}));

TEST(UiMesh, starts_a_batch_only_when_the_texture_changes) {
    UiMesh mesh;
    mesh.use(1);
    mesh.quad({0, 0}, {1, 1}, {0, 0}, {1, 1}, Color::white());
    mesh.use(1);
    mesh.quad({2, 0}, {3, 1}, {0, 0}, {1, 1}, Color::white());
    mesh.use(2, true);
    mesh.quad({4, 0}, {5, 1}, {0, 0}, {1, 1}, Color::white());
    ASSERT_EQ(mesh.batches().size(), 2u);
    // Six vertices a quad: the two quads of texture 1 share a batch of 12, as the repeated use(1)
    // opens none, and the third quad's batch starts at vertex 12.
    EXPECT_EQ(mesh.batches()[0].count, 12u);
    EXPECT_EQ(mesh.batches()[1].first, 12u);
    EXPECT_TRUE(mesh.batches()[1].distanceField);
}

TEST(UiMesh, slices_keep_the_corners_at_their_size) {
    UiMesh mesh;
    mesh.use(1);
    // A 300 × 100 image of a 64 px sprite with 16 px borders.
    mesh.image({{0, 0}, {300, 100}}, ImageType::Sliced, {}, Vec4(16), Vec2(64), Color::white());
    // Nine pieces, each a quad of six vertices.
    ASSERT_EQ(mesh.vertices().size(), 9u * 6u);
    const UiVertex& first = mesh.vertices()[0];  // the bottom-left corner piece starts at the origin
    EXPECT_EQ(first.position, Vec2(0, 0));
    // The corner of the first piece opposite its origin. It stays at 16 units although the image
    // is far wider than the sprite, while its uv is the border's part of the sprite, 16 / 64 =
    // 0.25.
    const UiVertex& cornerTop = mesh.vertices()[2];
    EXPECT_EQ(cornerTop.position, Vec2(16, 16));
    EXPECT_NEAR(cornerTop.uv.x, 0.25f, 1e-6f);
}

}  // namespace
}  // namespace hound
