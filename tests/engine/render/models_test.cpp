// Models from the one glTF loader: scenery repeated many times costs one draw
// per mesh, and skinned animals bend with their bones.
#include <gtest/gtest.h>

#include <string>

#include "RenderFixture.h"
#include "engine/anim/ModelInstance.h"

namespace hound::test {
namespace {

// Builds a scene of firs in rows of ten, 3 m apart, in front of a camera at z = -12. Fifty trees
// fill x from -13.5 to 13.5 and z from 0 to 12; tree 23 stands at x = -4.5, z = 6.
std::string forest(int trees) {
    std::string objects = R"({"name": "Eye", "tag": "MainCamera", "position": [0, 3, -12], "rotation": [8, 0, 0],
                            "components": [{"type": "Camera"}]},
                           {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "shadows": "Soft"}]})";
    for (int i = 0; i < trees; ++i)
        objects += R"(, {"name": "Fir", "position": [)" + std::to_string((i % 10) * 3 - 13.5) + ", 0, " +
                   std::to_string((i / 10) * 3) + R"(], "components": [{"type": "MeshRenderer", "model": "models/tree.glb"}]})";
    return R"({"objects": [)" + objects + "]}";
}

TEST_F(RenderTest, repeated_trees_are_drawn_together) {
    loadOrFail(forest(1));
    drawFrame();
    // Kept as a copy, because the second scene's frame is compared with it after it has been
    // drawn.
    RenderStats one = renderer().stats();
    ASSERT_GT(one.triangles, 0) << "the tree is drawn";
    loadOrFail(forest(50));
    drawFrame();
    RenderStats many = renderer().stats();
    EXPECT_EQ(many.drawCalls, one.drawCalls) << "fifty trees, the same draws as one";
    // The bounds stay well under 50, so trees that fall outside the view may be left out.
    EXPECT_GT(many.triangles, one.triangles * 20) << "but many more of them on screen";
    EXPECT_GT(many.objectsDrawn, 20);
}

TEST_F(RenderTest, a_tree_stands_in_its_own_colours) {
    loadOrFail(R"({"objects": [
      {"name": "Eye", "tag": "MainCamera", "position": [0, 2.3, -6], "components": [{"type": "Camera",
        "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0]}]},
      {"name": "Sun", "rotation": [30, 20, 0], "components": [{"type": "Light"}]},
      {"name": "Fir", "components": [{"type": "MeshRenderer", "model": "models/tree.glb"}]}]})");
    drawFrame();
    // Needles above, bark at the foot: the vertex colours, lit.
    Rgb crown = pixel(kWidth / 2 - 20, kHeight / 2 + 20);
    EXPECT_GT(crown.g, crown.r + 20) << crown.r << " " << crown.g << " " << crown.b;
    EXPECT_GT(crown.g, crown.b);
    // A strip 20 pixels wide round the middle, in the bottom quarter of the picture. The floor of
    // 30 on red keeps near-black pixels from counting as bark.
    int bark = count(kWidth / 2 - 10, 0, kWidth / 2 + 10, kHeight / 4, [](Rgb p) { return p.r > p.g && p.r > p.b && p.r > 30; });
    EXPECT_GT(bark, 20) << "a brown trunk below the crown";
}

// The 40-bone fixture quadruped, close up, in front of a black background.
const char* const kQuadruped = R"({"objects": [
  {"name": "Eye", "tag": "MainCamera", "position": [-2.5, 0.6, 0.3], "rotation": [0, 90, 0],
   "components": [{"type": "Camera", "fieldOfView": 40, "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0]}]},
  {"name": "Sun", "rotation": [40, 60, 0], "components": [{"type": "Light", "intensity": 1.5}]},
  {"name": "Beast", "components": [{"type": "ModelInstance", "model": "models/quadruped40.glb"},
                                   {"type": "MeshRenderer", "color": [1, 0.8, 0.5]}]}]})";

// Compares which pixels are lit before and after the root bone moves. The mesh object itself stays
// where it is, so a change in the picture has to come through the skeleton.
TEST_F(RenderTest, a_skinned_mesh_follows_its_bones) {
    loadOrFail(kQuadruped);
    drawFrame();
    RenderStats rest = renderer().stats();
    ASSERT_GT(rest.triangles, 0);
    // One 0 or 1 for each pixel, row by row from the bottom; the second pass must walk in the same
    // order for its index to match.
    std::vector<int> before;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) before.push_back(pixel(x, y).brightness() > 40);
    int litBefore = 0;
    for (int v : before) litBefore += v;
    ASSERT_GT(litBefore, 50) << "the quadruped's boxes are drawn";

    // Lift the whole skeleton by its root bone: every box rises with it.
    ModelInstance& beast = component<ModelInstance>("Beast");
    Transform* root = beast.node(0);
    // Only the bone's local position changes, and the next frame has to carry that into the drawn
    // mesh.
    root->setLocalPosition(root->localPosition() + Vec3(0, 0.3f, 0));
    drawFrame();
    int moved = 0, litAfter = 0;
    for (int y = 0, i = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x, ++i) {
            int lit = pixel(x, y).brightness() > 40;
            litAfter += lit;
            // Counts pixels lit in just one of the two pictures, both those the boxes left and
            // those they reached.
            if (lit != before[static_cast<std::size_t>(i)]) ++moved;
        }
    // With 3000 pixels lit at first, more than 1500 must change, while the new total stays within
    // 1000 of the old one.
    EXPECT_GT(moved, litBefore / 2) << "the picture changed where the boxes were and went";
    EXPECT_NEAR(litAfter, litBefore, litBefore / 3) << "the same boxes, elsewhere";
}

}  // namespace
}  // namespace hound::test
