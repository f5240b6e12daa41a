// Which element a finger lands on: anchored rectangles laid out on the reference
// screen of 1280 x 720 and scaled to the window, and the drawing order that
// decides which of several overlapping elements is on top.
#include "UiTest.h"

#include "engine/ui/Canvas.h"

namespace hound::test {
namespace {

constexpr const char* kImage = R"({"type": "Image"})";

// Four elements of a HUD, in canvas units (C: the canvas's size, the screen over
// the scale factor):
//   Corner   pinned bottom-left, 20 in, 200 x 100      -> [20, 220] x [20, 120]
//   Banner   stretched along the top, 20 short each end, 80 high -> [20, C.x-20] x [C.y-80, C.y]
//   TopRight pinned top-right, 10 in, 100 x 50, drawn over the banner -> [C.x-110, C.x-10] x [C.y-60, C.y-10]
//   Centre   100 x 100 at the middle
std::string hud() {
    return canvasScene(list({
        element("Corner", R"("anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                             "anchoredPosition": [20, 20], "sizeDelta": [200, 100])",
                kImage),
        element("Banner", R"("anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [-40, 80])",
                kImage),
        element("TopRight", R"("anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                               "anchoredPosition": [-10, -10], "sizeDelta": [100, 50])",
                kImage),
        element("Centre", R"("sizeDelta": [100, 100])", kImage),
    }));
}

struct Probe {
    int width, height;  // the window, pixels
    Vec2 at;            // the finger, pixels
    const char* hit;    // path of the element hit, "" for none
};

void PrintTo(const Probe& p, std::ostream* os) {
    *os << p.width << "x" << p.height << " at (" << p.at.x << ", " << p.at.y << ")";
}

class AnchoredRects : public UiTest, public ::testing::WithParamInterface<Probe> {};

TEST_P(AnchoredRects, a_finger_lands_on_the_element_laid_out_under_it) {
    const Probe& p = GetParam();
    loadOrFail(hud());
    screen(p.width, p.height);
    EXPECT_EQ(hitAt(p.at), p.hit);
}

// The scale factor is the geometric mean of the width and height ratios to 1280 x 720.
INSTANTIATE_TEST_SUITE_P(
    WindowSizes, AnchoredRects,
    ::testing::Values(
        // 1280 x 720: scale 1.
        Probe{1280, 720, {21, 21}, "Canvas/Corner"}, Probe{1280, 720, {219, 119}, "Canvas/Corner"},
        Probe{1280, 720, {221, 60}, ""}, Probe{1280, 720, {1200, 700}, "Canvas/TopRight"},
        Probe{1280, 720, {1160, 700}, "Canvas/Banner"}, Probe{1280, 720, {1265, 700}, "Canvas/TopRight"},
        Probe{1280, 720, {1275, 700}, ""}, Probe{1280, 720, {640, 360}, "Canvas/Centre"},
        Probe{1280, 720, {695, 360}, ""},
        // 1920 x 1080: scale 1.5, the same canvas, every pixel 1.5 times further out.
        Probe{1920, 1080, {31, 31}, "Canvas/Corner"}, Probe{1920, 1080, {329, 179}, "Canvas/Corner"},
        Probe{1920, 1080, {335, 100}, ""}, Probe{1920, 1080, {1800, 1000}, "Canvas/TopRight"},
        Probe{1920, 1080, {1750, 1000}, "Canvas/Banner"}, Probe{1920, 1080, {960, 540}, "Canvas/Centre"},
        Probe{1920, 1080, {1040, 540}, ""},
        // 640 x 360: scale 0.5.
        Probe{640, 360, {11, 11}, "Canvas/Corner"}, Probe{640, 360, {115, 30}, ""},
        Probe{640, 360, {320, 180}, "Canvas/Centre"},
        // 5120 x 720, very wide: scale 2, a canvas of 2560 x 360.
        Probe{5120, 720, {41, 41}, "Canvas/Corner"}, Probe{5120, 720, {445, 100}, ""},
        Probe{5120, 720, {5000, 650}, "Canvas/TopRight"}, Probe{5120, 720, {4890, 650}, "Canvas/Banner"},
        Probe{5120, 720, {2560, 360}, "Canvas/Centre"}, Probe{5120, 720, {2560, 550}, ""},
        // 1280 x 2880, very tall: scale 2, a canvas of 640 x 1440.
        Probe{1280, 2880, {640, 1440}, "Canvas/Centre"}, Probe{1280, 2880, {1100, 2800}, "Canvas/TopRight"},
        Probe{1280, 2880, {1100, 2740}, "Canvas/Banner"}, Probe{1280, 2880, {41, 41}, "Canvas/Corner"}));

// Overlapping elements at 1280 x 720; what is drawn last is on top.
std::string layers() {
    const std::string full = R"("sizeDelta": [200, 200])";
    const std::string right = R"("anchoredPosition": [300, 0], "sizeDelta": [200, 200])";
    std::string popup = R"({"name": "Popup", "components": [{"type": "Canvas", "sortingOrder": 1}], "children": )" +
                        list({element("Dialog", right, kImage)}) + "}";
    std::string off = R"({"name": "Off", "components": [{"type": "Canvas", "sortingOrder": 5}], "children": )" +
                      list({element("Everything", R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0])",
                                    kImage)}) +
                      "}";
    return canvasScene(list({
                           element("Under", full, kImage),
                           element("Over", full, kImage),
                           element("Parent", R"("anchoredPosition": [-300, 0], "sizeDelta": [200, 200])", kImage,
                                   list({element("Child", R"("sizeDelta": [50, 50])", kImage)})),
                           element("Backdrop", right, kImage),
                           element("Glass", full, R"({"type": "Image", "raycastTarget": false})"),
                           element("Hidden", full, kImage, "[]", R"("active": false)"),
                           element("Disabled", full, R"({"type": "Image", "enabled": false})"),
                       }),
                       popup + ", " + off);
}

TEST_F(UiTest, the_topmost_live_target_takes_the_finger) {
    loadOrFail(layers());
    // The canvas "Off" covers everything at the highest order, but is switched off.
    object("Off").GetComponent<Canvas>()->setEnabled(false);
    struct Case {
        Vec2 at;
        const char* hit;
        const char* why;
    } cases[] = {
        {{640, 360}, "Canvas/Over", "a later sibling draws over an earlier one; glass, hidden and disabled ones let it through"},
        {{340, 360}, "Canvas/Parent/Child", "a child draws over its parent"},
        {{260, 360}, "Canvas/Parent", "the parent shows around its child"},
        {{940, 360}, "Popup/Dialog", "a canvas of a higher sorting order is on top, wherever it is in the scene"},
    };
    for (const Case& c : cases) EXPECT_EQ(hitAt(c.at), c.hit) << c.why;

    object("Off").GetComponent<Canvas>()->setEnabled(true);
    EXPECT_EQ(hitAt({640, 360}), "Off/Everything") << "the highest canvas, once on, covers the rest";
}

}  // namespace
}  // namespace hound::test
