// Whose view the player sees: the enabled camera of the highest depth, so the
// special attack's view camera, the cut-scene camera and the end camera take over
// by being switched on; and the ground that a terrain collider shapes.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/core/GameObject.h"
#include "engine/physics/HeightField.h"
#include "engine/render/Camera.h"
#include "engine/render/TerrainMesh.h"

namespace hound::test {
namespace {

// A red box to the west, a blue box to the east; the dog's camera looks at the red
// one, the view camera (deeper, switched off) at the blue one.
const char* const kTwoViews = R"({"objects": [
  {"name": "DogCamera", "tag": "MainCamera", "position": [-10, 1, -5], "components": [{"type": "Camera",
    "depth": 1, "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0]}]},
  {"name": "ViewCamera", "active": false, "position": [10, 1, -5], "components": [{"type": "Camera",
    "depth": 20, "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0]}]},
  {"name": "Sun", "rotation": [30, 0, 0], "components": [{"type": "Light"}]},
  {"name": "Red", "position": [-10, 1, 0], "components": [{"type": "MeshRenderer", "shape": "Box", "color": [1, 0, 0]}]},
  {"name": "Blue", "position": [10, 1, 0], "components": [{"type": "MeshRenderer", "shape": "Box", "color": [0, 0, 1]}]}
]})";

TEST_F(RenderTest, the_deepest_enabled_camera_takes_the_picture) {
    loadOrFail(kTwoViews);
    drawFrame();
    Rgb centre = pixel(kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.r, centre.b + 50) << "the dog's camera sees the red box";
    object("ViewCamera").SetActive(true);
    drawFrame();
    centre = pixel(kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.b, centre.r + 50) << "the view camera takes over";
    object("ViewCamera").SetActive(false);
    drawFrame();
    EXPECT_GT(pixel(kWidth / 2, kHeight / 2).r, 100) << "and hands the picture back";
}

TEST_F(RenderTest, a_change_of_field_of_view_shows_in_the_next_frame) {
    loadOrFail(kTwoViews);
    auto redWidth = [&] {
        int n = 0;
        for (int x = 0; x < kWidth; ++x) n += pixel(x, kHeight / 2).r > 100;
        return n;
    };
    drawFrame();
    int wide = redWidth();
    component<Camera>("DogCamera").fieldOfView = 30;
    drawFrame();
    int narrow = redWidth();
    // Half the angle: a little more than twice the size on screen.
    EXPECT_GT(narrow, wide * 2);
}

TEST_F(RenderTest, terrain_is_drawn_where_its_collider_or_its_own_height_field_puts_it) {
    // A level's ground has a collider; the hills beyond its edge are only seen.
    for (const char* ground : {R"({"type": "TerrainCollider", "size": [20, 4, 20], "samplesX": 3, "samplesZ": 3,
                                   "heights": [0, 0, 0, 0, 0, 0, 0, 0, 0]}, {"type": "TerrainRenderer"})",
                               R"({"type": "TerrainRenderer", "heightField": "terrain/flat.json", "size": [20, 4, 20]})"}) {
        loadOrFail(std::string(R"({"objects": [
          {"name": "Eye", "tag": "MainCamera", "position": [10, 12, 10], "rotation": [90, 0, 0],
           "components": [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0]}]},
          {"name": "Sun", "rotation": [60, 30, 0], "components": [{"type": "Light"}]},
          {"name": "Ground", "components": [)") + ground + "]}]}");
        drawFrame();
        // Straight down onto the middle of the field: grass. Beyond its edge: nothing.
        Rgb middle = pixel(kWidth / 2, kHeight / 2);
        EXPECT_GT(middle.g, middle.r + 20) << ground;
        EXPECT_GT(middle.g, middle.b + 20) << ground;
        EXPECT_LT(pixel(2, kHeight / 2).brightness(), 6) << "the field ends at 20 m: " << ground;
    }
}

TEST(TerrainMesh, spans_the_collider_and_faces_up) {
    HeightField field;
    field.samplesX = 3;
    field.samplesZ = 2;
    field.heights = {0, 0.5f, 1, 0, 0.5f, 1};
    MeshData m = makeTerrainMesh(field, Vec3(10, 4, 5), TerrainColors{});
    ASSERT_EQ(m.vertices.size(), 6u);
    ASSERT_EQ(m.indices.size(), 2u * 2u * 3u);
    EXPECT_EQ(m.vertices[2].position, Vec3(10, 4, 0)) << "the last sample of the first row: x = size, height = size.y";
    EXPECT_EQ(m.vertices[3].position, Vec3(0, 0, 5));
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
             c = m.vertices[m.indices[i + 2]].position;
        EXPECT_GT(glm::cross(b - a, c - a).y, 0) << "triangle " << i / 3 << " faces the sky";
    }
    // The slope rises along +x: normals lean back toward -x.
    EXPECT_LT(m.vertices[1].normal.x, -0.1f);
    EXPECT_NEAR(glm::length(m.vertices[1].normal), 1, 1e-5);
}

TEST(TerrainMesh, grass_on_the_flat_and_rock_on_the_steep) {
    HeightField field;
    field.samplesX = 4;
    field.samplesZ = 2;
    field.heights = {0, 0, 1, 1, 0, 0, 1, 1};  // flat, a cliff, flat again
    TerrainColors colors;
    MeshData m = makeTerrainMesh(field, Vec3(3, 3, 1), colors);
    const Vertex& flat = m.vertices[0];
    const Vertex& cliff = m.vertices[1];
    EXPECT_GT(flat.color[1], flat.color[0]) << "greener than red on the flat";
    EXPECT_LT(cliff.color[1] - cliff.color[0], flat.color[1] - flat.color[0]) << "greyer on the cliff";
}

TEST(TerrainMesh, snow_lies_above_its_line_and_slides_off_the_steep) {
    // Low flat ground, a cliff up to 5 m, flat ground there, a second cliff up to 10 m and flat ground again.
    HeightField field;
    field.samplesX = 7;
    field.samplesZ = 2;
    field.heights = {0, 0, 1, 1, 1, 2, 2, 0, 0, 1, 1, 1, 2, 2};
    TerrainColors colors;
    colors.flat = {0, 1, 0, 1};
    colors.slope = colors.steep = {1, 0, 0, 1};
    colors.high = {1, 1, 1, 1};
    colors.highFrom = 4;
    colors.highTo = 6;
    colors.detail = 0;
    MeshData m = makeTerrainMesh(field, Vec3(6, 5, 1), colors);
    // Only the snow is blue at all.
    auto white = [&](int i) { return m.vertices[static_cast<std::size_t>(i)].color[2]; };
    EXPECT_EQ(white(0), 0) << "flat ground below the line keeps its grass";
    EXPECT_EQ(white(6), 255) << "flat ground above the band is all snow";
    EXPECT_GT(white(3), 0) << "flat ground in the band has some";
    EXPECT_LT(white(2), white(3)) << "the cliff's edge at the same height holds less";
}

TEST(TerrainMesh, patches_of_the_second_ground_cover_about_the_share_asked) {
    HeightField field;
    field.samplesX = field.samplesZ = 121;
    field.heights.assign(121u * 121u, 0.0f);
    TerrainColors colors;
    colors.flat = {0, 1, 0, 1};
    colors.patch = {1, 0, 0, 1};
    colors.detail = 0;
    for (float share : {0.0f, 0.3f, 0.6f}) {
        colors.patchAmount = share;
        MeshData m = makeTerrainMesh(field, Vec3(600, 1, 600), colors);
        int patched = 0;
        for (const Vertex& v : m.vertices) patched += v.color[0] > v.color[1];
        EXPECT_NEAR(static_cast<float>(patched) / static_cast<float>(m.vertices.size()), share, 0.12f) << share;
    }
}

TEST(TerrainMesh, a_fine_field_is_drawn_from_every_nth_sample) {
    HeightField field;
    field.samplesX = field.samplesZ = 513;
    field.heights.assign(513u * 513u, 0.25f);
    MeshData m = makeTerrainMesh(field, Vec3(100, 8, 100), TerrainColors{}, 257);
    EXPECT_EQ(m.vertices.size(), 257u * 257u);
    EXPECT_EQ(m.vertices.back().position, Vec3(100, 2, 100)) << "still reaching the far corner";
}

}  // namespace
}  // namespace hound::test
