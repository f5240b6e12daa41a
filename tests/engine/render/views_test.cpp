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

TEST_F(RenderTest, terrain_is_drawn_where_its_collider_puts_it) {
    loadOrFail(R"({"objects": [
      {"name": "Eye", "tag": "MainCamera", "position": [10, 12, 10], "rotation": [90, 0, 0],
       "components": [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0]}]},
      {"name": "Sun", "rotation": [60, 30, 0], "components": [{"type": "Light"}]},
      {"name": "Ground", "components": [
        {"type": "TerrainCollider", "size": [20, 4, 20], "samplesX": 3, "samplesZ": 3,
         "heights": [0, 0, 0, 0, 0, 0, 0, 0, 0]},
        {"type": "TerrainRenderer"}]}]})");
    drawFrame();
    // Straight down onto the middle of the field: grass. Beyond its edge: nothing.
    Rgb middle = pixel(kWidth / 2, kHeight / 2);
    EXPECT_GT(middle.g, middle.r + 20);
    EXPECT_GT(middle.g, middle.b + 20);
    EXPECT_LT(pixel(2, kHeight / 2).brightness(), 6) << "the field ends at 20 m";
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
