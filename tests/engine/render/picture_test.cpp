// What a player sees, read back from the picture: the sky above the horizon, the
// sun's shadows, bars and gauges that cover what their fill says, texts inside
// their boxes, and the UI hit where it is drawn.
#include <gtest/gtest.h>

#include <string>

#include "RenderFixture.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInput.h"
#include "engine/render/ClipSpace.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Ui.h"

#include <SDL.h>

namespace hound::test {
namespace {

// A field of grass under the default sky, seen from a dog's height.
const char* const kMeadow = R"({"objects": [
  {"name": "Eye", "tag": "MainCamera", "position": [0, 1, 0], "components": [{"type": "Camera"}]},
  {"name": "Sun", "rotation": [50, -30, 0],
   "components": [{"type": "Light", "intensity": 1.2, "shadows": "Soft"}]},
  {"name": "Ground", "scale": [40, 1, 40],
   "components": [{"type": "MeshRenderer", "shape": "Plane", "color": [0.36, 0.55, 0.25]}]}
]})";

TEST_F(RenderTest, the_sky_is_above_the_horizon_and_the_ground_below) {
    loadOrFail(kMeadow);
    drawFrame();
    // The camera looks level, so the horizon falls at half height, y = 180. The samples lie near
    // the top edge, 8 pixels above the horizon and near the bottom edge.
    Rgb top = pixel(kWidth / 2, kHeight - 2);
    Rgb horizon = pixel(kWidth / 2, kHeight / 2 + 8);
    Rgb ground = pixel(kWidth / 2, 10);
    // A clear blue sky, paler toward the horizon; green grass underfoot.
    EXPECT_GT(top.b, top.r + 40) << top.r << " " << top.g << " " << top.b;
    EXPECT_GT(top.b, 150);
    EXPECT_GT(horizon.r, top.r) << "the sky pales toward the horizon";
    EXPECT_GT(ground.g, ground.b + 30) << ground.r << " " << ground.g << " " << ground.b;
    EXPECT_GT(ground.g, ground.r);
}

TEST_F(RenderTest, a_camera_with_a_plain_background_shows_no_sky) {
    loadOrFail(R"({"objects": [
      {"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera", "clearFlags": "SolidColor",
                                                            "backgroundColor": [0, 0, 0]}]}]})");
    drawFrame();
    Rgb top = pixel(kWidth / 2, kHeight - 2);
    // The sum of the three channels, so each may be off from black by a step or so.
    EXPECT_LT(top.brightness(), 6);
}

// Seen from straight above with the sun low in the west: a tower throws its shadow
// east across the ground.
const char* const kTowerFromAbove = R"({"objects": [
  {"name": "Eye", "tag": "MainCamera", "position": [0, 30, 0], "rotation": [90, 0, 0],
   "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 8, "farClipPlane": 100}]},
  {"name": "Sun", "rotation": [45, 90, 0],
   "components": [{"type": "Light", "intensity": 1.2, "shadows": "Soft"}]},
  {"name": "Ground", "scale": [4, 1, 4],
   "components": [{"type": "MeshRenderer", "shape": "Plane", "color": [0.6, 0.6, 0.6]}]},
  {"name": "Tower", "position": [0, 2, 0], "scale": [2, 4, 2],
   "components": [{"type": "MeshRenderer", "shape": "Box", "color": [0.6, 0.6, 0.6]}]}
]})";

// The same view as the scene's Eye, rebuilt by hand so that project can find ground points in the
// picture. Position, rotation, size and far plane repeat the JSON above and must change with it.
// The size of 8 is half the height: at 640 × 360 the view is 16 m high and about 28.4 m wide, or
// 22.5 pixels to a metre.
Mat4 towerCamera(float aspect) {
    return orthographicProjection(-8 * aspect, 8 * aspect, -8, 8, 0.3f, 100) *
           viewMatrix(Vec3(0, 30, 0), eulerToQuat(Vec3(90, 0, 0)));
}

TEST_F(RenderTest, ground_in_a_shadow_is_darker_than_ground_in_the_sun) {
    loadOrFail(kTowerFromAbove);
    drawFrame();
    Mat4 vp = towerCamera(static_cast<float>(kWidth) / kHeight);
    // The tower's top at 4 m throws its shadow 4 m east of its east face (x = 1..5).
    Vec2 shaded = project(vp, Vec3(3, 0, 0));
    Vec2 sunlitWest = project(vp, Vec3(-3, 0, 0));
    // As far east as the shaded point but 4 m to the side, clear of the tower's width of 2 m. It
    // shows that the dark patch is the tower's shadow and not the whole east side.
    Vec2 sunlitBeside = project(vp, Vec3(3, 0, 4));
    Rgb inShadow = pixel(static_cast<int>(shaded.x), static_cast<int>(shaded.y));
    Rgb west = pixel(static_cast<int>(sunlitWest.x), static_cast<int>(sunlitWest.y));
    Rgb beside = pixel(static_cast<int>(sunlitBeside.x), static_cast<int>(sunlitBeside.y));
    // Multiplies before dividing to stay in whole numbers: with 200 in the shadow, the sunlit
    // ground must exceed 260.
    EXPECT_GT(west.brightness(), inShadow.brightness() * 13 / 10) << west.brightness() << " vs " << inShadow.brightness();
    EXPECT_GT(beside.brightness(), inShadow.brightness() * 13 / 10) << "the shadow stays behind the tower";
    // The sunlit ground matches on both sides: only the tower darkens it.
    EXPECT_NEAR(west.brightness(), beside.brightness(), 12);
}

TEST_F(RenderTest, without_shadows_the_ground_behind_the_tower_stays_lit) {
    std::string scene = kTowerFromAbove;
    // Six characters, as the quotes count. If the scene no longer held "Soft", find would return
    // npos and replace would throw, so the test cannot pass on an unchanged scene.
    scene.replace(scene.find("\"Soft\""), 6, "\"None\"");
    loadOrFail(scene);
    drawFrame();
    Mat4 vp = towerCamera(static_cast<float>(kWidth) / kHeight);
    // The same two ground points as in the shadow test, which now have to match.
    Vec2 behind = project(vp, Vec3(3, 0, 0)), west = project(vp, Vec3(-3, 0, 0));
    EXPECT_NEAR(pixel(static_cast<int>(behind.x), static_cast<int>(behind.y)).brightness(),
                pixel(static_cast<int>(west.x), static_cast<int>(west.y)).brightness(), 12);
}

// --- the UI --------------------------------------------------------------------------

// A black screen with one UI element (an object's JSON) on its canvas.
std::string onCanvas(const std::string& element) {
    // The element is pasted in as the canvas's only child. Since the background is black and the
    // scene holds nothing else to draw, lit pixels come from that element.
    return R"({"objects": [
      {"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera", "clearFlags": "SolidColor",
                                                            "backgroundColor": [0, 0, 0]}]},
      {"name": "HUD", "components": [{"type": "Canvas"}], "children": [)" +
           element + "]}]}";
}

// One red image of 120 × 120 canvas units in the middle of a black screen. At
// 640 × 360 the canvas scale is 0.5: 60 × 60 pixels.
std::string oneImage(const std::string& image) {
    // The text is pasted inside the Image component, right after its colour, so further fields
    // must begin with a comma. It may also close the component and open another, as the button
    // tests do.
    return onCanvas(R"({"name": "Gauge", "components": [{"type": "RectTransform", "sizeDelta": [120, 120]},
                                                     {"type": "Image", "color": [1, 0, 0])" +
                    image + "}]}");
}

struct FillCase {
    const char* name;
    const char* image;  // the Image's fields after its colour
    float share;        // of its rectangle that shows
};

// GoogleTest finds this by its name and argument type, and prints the case's name in messages
// instead of the struct's bytes.
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class FilledImage : public RenderTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FilledImage, covers_the_share_of_its_rectangle_that_its_fill_amount_says) {
    loadOrFail(oneImage(GetParam().image));
    drawFrame();
    // Half of 60 pixels to either side of the middle: the rectangle covers x 290 to 349 and y 150
    // to 209.
    const int x0 = kWidth / 2 - 30, y0 = kHeight / 2 - 30;
    auto red = [](Rgb p) { return p.r > 128 && p.g < 64; };
    int inside = count(x0, y0, x0 + 60, y0 + 60, red);
    // Nothing outside its rectangle.
    int everywhere = count(0, 0, kWidth, kHeight, red);
    // The rectangle is part of the whole picture, so equal counts mean that no red lies outside
    // it.
    EXPECT_EQ(everywhere, inside);
    // One pixel's edge of slack around the shown part.
    EXPECT_NEAR(static_cast<float>(inside) / 3600.0f, GetParam().share, 0.03f) << inside << " pixels";
}

// A radial sweep over a square does not cover area exactly in step with its angle: 240 degrees
// from the middle of a side cover about 0.678 of it, not 0.667, which the tolerance takes in.
// Quarter turns from there, and half of a corner's 90 degrees, come out exact. The names become
// part of the test names, so they must be unique and keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Fills, FilledImage,
    ::testing::Values(
        FillCase{"simple", "", 1.0f},
        FillCase{"horizontal_three_tenths", R"(, "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.3)", 0.3f},
        FillCase{"vertical_six_tenths", R"(, "imageType": "Filled", "fillMethod": "Vertical", "fillAmount": 0.6)", 0.6f},
        FillCase{"radial_quarter", R"(, "imageType": "Filled", "fillMethod": "Radial360", "fillAmount": 0.25)", 0.25f},
        FillCase{"radial_two_thirds", R"(, "imageType": "Filled", "fillMethod": "Radial360", "fillAmount": 0.6667)", 0.6667f},
        FillCase{"half_of_a_half_disc", R"(, "imageType": "Filled", "fillMethod": "Radial180", "fillAmount": 0.5)", 0.5f},
        FillCase{"half_a_corner_sweep", R"(, "imageType": "Filled", "fillMethod": "Radial90", "fillAmount": 0.5)", 0.5f},
        FillCase{"empty", R"(, "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0)", 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTest, an_image_tinted_half_transparent_blends_over_what_is_behind) {
    // This gives the Image a second "color" after the red one, and the later one counts: white at
    // half alpha.
    loadOrFail(oneImage(R"(, "color": [1, 1, 1, 0.5])"));
    drawFrame();
    Rgb centre = pixel(kWidth / 2, kHeight / 2);
    // Half of 255 over black is 127.5.
    EXPECT_NEAR(centre.r, 128, 3);
}

TEST_F(RenderTest, a_text_draws_its_letters_inside_its_rectangle) {
    loadOrFail(R"({"objects": [
      {"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera", "clearFlags": "SolidColor",
                                                            "backgroundColor": [0, 0, 0]}]},
      {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
        {"name": "Score", "components": [{"type": "RectTransform", "sizeDelta": [400, 80]},
                                         {"type": "Text", "text": "Bones: 350", "fontSize": 48,
                                          "alignment": "MiddleCenter", "color": [1, 1, 1]}]}]}]})");
    drawFrame();
    // 200 × 40 pixels at this screen's scale.
    const int x0 = kWidth / 2 - 100, y0 = kHeight / 2 - 20;
    // Out of a possible 765, so faint edge pixels of the letters are left out of both counts.
    auto lit = [](Rgb p) { return p.brightness() > 300; };
    int inside = count(x0, y0, x0 + 200, y0 + 40, lit);
    EXPECT_GT(inside, 400) << "the letters show";
    // At most 4000 of the 8000 pixels: a font that drew solid blocks in place of letters would go
    // over.
    EXPECT_LT(inside, 200 * 40 / 2) << "letters, not a filled box";
    EXPECT_EQ(count(0, 0, kWidth, kHeight, lit), inside) << "nothing outside the rectangle";
}

// A white title on black with the given outline and shadow fields.
std::string title(const std::string& extra) {
    // The extra fields go inside the Text component after its colour, so they must begin with a
    // comma, or be empty.
    return onCanvas(R"({"name": "Title", "components": [{"type": "RectTransform", "sizeDelta": [600, 160]},
                                                     {"type": "Text", "text": "HOUND", "fontSize": 96,
                                                      "alignment": "MiddleCenter", "color": [1, 1, 1])" +
                    extra + "}]}");
}

// Tells letters, outline and shadow apart by giving each a colour of its own, then counts pixels
// over the whole picture. The last case has colours with an alpha of 0, which must look the same
// as having none.
TEST_F(RenderTest, a_title_shows_its_outline_round_its_letters_and_its_shadow_below_and_to_the_right) {
    struct Case {
        const char* name;
        std::string fields;
        bool outline, shadow;
    } cases[] = {
        {"plain", "", false, false},
        {"outlined", R"(, "outlineColor": [1, 0, 0], "outlineWidth": 4)", true, false},
        {"shadowed", R"(, "shadowColor": [0, 0, 1], "shadowDistance": [8, -8])", false, true},
        {"both", R"(, "outlineColor": [1, 0, 0], "outlineWidth": 4, "shadowColor": [0, 0, 1], "shadowDistance": [8, -8])",
         true, true},
        {"transparent colours show nothing", R"(, "outlineColor": [1, 0, 0, 0], "shadowColor": [0, 0, 1, 0])", false,
         false},
    };
    // The three tests leave wide gaps between them, so a pixel blended from two colours at an edge
    // mostly counts for neither and none can count twice.
    auto white = [](Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    auto red = [](Rgb p) { return p.r > 150 && p.g < 60 && p.b < 60; };
    auto blue = [](Rgb p) { return p.b > 150 && p.r < 60 && p.g < 60; };
    int plainWhite = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadOrFail(title(c.fields));
        drawFrame();
        int letters = count(0, 0, kWidth, kHeight, white);
        // The first case sets the measure for the others, so the plain title must stay first in
        // the table.
        if (plainWhite == 0) plainWhite = letters;
        // An outline or shadow may eat a little into the letters' edges: with 5000 white pixels
        // when plain, at least 4001 must remain.
        EXPECT_GT(letters, plainWhite * 8 / 10) << "the letters stay on top";
        int outline = count(0, 0, kWidth, kHeight, red), shadow = count(0, 0, kWidth, kHeight, blue);
        // Compares two truths, so it fails both when an expected outline is missing and when one
        // shows that was not asked for. The shadow check works the same way.
        EXPECT_EQ(outline > plainWhite / 5, c.outline) << outline << " outline pixels";
        EXPECT_EQ(shadow > plainWhite / 10, c.shadow) << shadow << " shadow pixels";
        if (!c.shadow) continue;
        // The shadow lies on the side it was put: below and right of the letters' middle.
        float shadowX = 0, shadowY = 0, lettersX = 0, lettersY = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // Adds up the coordinates of the same pixels that were counted above; divided by
                // those counts they give the middle of each colour.
                if (blue(pixel(x, y))) shadowX += x, shadowY += y;
                if (white(pixel(x, y))) lettersX += x, lettersY += y;
            }
        EXPECT_GT(shadowX / shadow, lettersX / letters);
        // Rows count from the bottom, so a smaller mean y is lower in the picture.
        EXPECT_LT(shadowY / shadow, lettersY / letters);
    }
}

TEST_F(RenderTest, a_button_darkens_while_it_is_not_interactable) {
    // The text closes the Image component and opens a Button beside it on the same object;
    // oneImage's own ending then closes the Button.
    loadOrFail(oneImage(R"(}, {"type": "Button")"));
    drawFrame();
    int before = pixel(kWidth / 2, kHeight / 2).r;
    component<Button>("HUD/Gauge").setInteractable(false);
    drawFrame();
    int after = pixel(kWidth / 2, kHeight / 2).r;
    // From a full red of 255, the disabled button must fall below 191.
    EXPECT_LT(after, before * 3 / 4) << before << " → " << after;
}

TEST_F(RenderTest, a_button_darkens_while_a_finger_holds_it) {
    loadOrFail(oneImage(R"(}, {"type": "Button")"));
    drawFrame();
    int up = pixel(kWidth / 2, kHeight / 2).r;
    // The middle of the screen is also the middle of the button. The finger stays down through the
    // next frame, as no Ended event has come yet.
    engine().system<Input>().touchEvent(0, TouchPhase::Began, Vec2(kWidth / 2, kHeight / 2));
    drawFrame();
    int held = pixel(kWidth / 2, kHeight / 2).r;
    engine().system<Input>().touchEvent(0, TouchPhase::Ended, Vec2(kWidth / 2, kHeight / 2));
    // drawFrame runs a frame of its own, so the released colour is sampled in the second frame
    // after the finger lifts.
    frames(1);
    drawFrame();
    int released = pixel(kWidth / 2, kHeight / 2).r;
    // With 255 when up, the held colour must lie between 127 and 229, neither end included.
    EXPECT_LT(held, up * 9 / 10) << up << " → " << held;
    EXPECT_GT(held, up / 2) << "darker, still the button's colour";
    // Exact, because the colour has to come all the way back and not stay part darkened.
    EXPECT_EQ(released, up);
}

// On a 4:3 screen the 16:9 layout is scaled between the two; what the finger hits
// must be what is drawn there.
TEST_F(RenderTest, pointers_hit_the_button_where_it_is_drawn_on_a_scaled_screen) {
    loadOrFail(R"({"objects": [
      {"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera", "clearFlags": "SolidColor",
                                                            "backgroundColor": [0, 0, 0]}]},
      {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
        {"name": "Bite", "components": [{"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0],
                                         "pivot": [1, 0], "anchoredPosition": [-40, 40], "sizeDelta": [160, 160]},
                                        {"type": "Image", "color": [1, 0, 0]}, {"type": "Button"}]}]}]})");
    // Before drawing, so that the layout, the picture and the bounds used by pixel all have the
    // new size.
    setScreen(480, 360);
    drawFrame();
    // The button's drawn extent.
    int minX = 480, minY = 360, maxX = -1, maxY = -1;
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 480; ++x)
            if (pixel(x, y).r > 128) {
                // The extent starts inside out, so the first lit pixel sets all four sides; if
                // none is lit, maxX stays at -1 and the assertion below stops the test.
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    ASSERT_GE(maxX, 0) << "the button is drawn";
    // The canvas scale here lies between 480 / 1280 = 0.375 and 360 / 720 = 0.5, so the button is
    // 60 to 80 pixels wide and at most 20 from the corner, well inside this quarter.
    EXPECT_GT(minX, 240) << "at the bottom-right";
    EXPECT_LT(maxY, 180);

    Ui& ui = engine().system<Ui>();
    Graphic* image = &component<Image>("HUD/Bite");
    // The last lit pixel reaches to maxX + 1, hence the added one: pixels 390 to 459 have their
    // centre at 425.
    Vec2 centre((minX + maxX + 1) * 0.5f, (minY + maxY + 1) * 0.5f);
    EXPECT_EQ(ui.raycast(centre), image);
    // The half points at the middle of the corner pixel instead of its outer edge.
    EXPECT_EQ(ui.raycast(Vec2(minX + 0.5f, minY + 0.5f)), image) << "its drawn corner is inside";
    // The middle of the second pixel to the left; the one next to the button is skipped, as the
    // edge may run through it. The check above the button skips one row likewise.
    EXPECT_EQ(ui.raycast(Vec2(minX - 1.5f, centre.y)), nullptr) << "just left of it is not";
    EXPECT_EQ(ui.raycast(Vec2(centre.x, maxY + 2.5f)), nullptr) << "just above it is not";

    // A mouse click there, as SDL reports it (y down), presses it.
    int clicks = 0;
    component<Button>("HUD/Bite").AddListener([&] { ++clicks; });
    SdlInput sdl(engine().system<Input>(), engine().system<Gamepad>());
    sdl.setScreen(480, 360, 480, 360);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(centre.x);
    // Turns a row counted from the bottom into one counted from the top: row 50 becomes 309.
    e.button.y = 360 - 1 - static_cast<int>(centre.y);
    sdl.handle(e);
    // Lets the UI see the press in one frame and the release in the next.
    frames(1);
    // The event is used again with its position and button unchanged, so the release falls where
    // the press did, as a click requires.
    e.type = SDL_MOUSEBUTTONUP;
    sdl.handle(e);
    frames(1);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace hound::test
