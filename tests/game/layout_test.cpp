// The shipped menu and HUD on the screens of phones and tablets: every button the
// player can be shown lies on the screen, and no two that show together cover
// each other, so a finger always reaches the one it sees.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Ui.h"
#include "support/TestSupport.h"

namespace hound::test {
namespace {

using ::testing::IsEmpty;

// A button and the screen it belongs to: the panel nearest above it that comes
// and goes (an object inactive as the scene loads), or its canvas. A button that
// is itself inactive as the scene loads stands in for another in the same place
// (the sound switch's two faces, a shop offer's buy button) and is a screen of its own.
struct Placed {
    std::string path;
    const GameObject* screen;
    Rect rect;      // canvas units
    Rect canvas;    // the whole screen, canvas units
};

class ShippedLayout : public ShippedGameTest {
protected:
    std::vector<Placed> buttons() {
        std::vector<Placed> out;
        for (GameObject* root : engine().world.activeScene()->roots()) collect(*root, root->name(), root, out);
        for (GameObject* root : engine().world.persistentScene().roots()) collect(*root, root->name(), root, out);
        return out;
    }

private:
    void collect(GameObject& g, const std::string& path, const GameObject* screen, std::vector<Placed>& out) {
        if (!g.activeSelf()) screen = &g;
        if (g.GetComponent<Button>() || g.GetComponent<HoldButton>()) {
            const Ui& ui = engine().system<Ui>();
            if (auto at = ui.place(g)) {
                const GameObject* canvas = &g;
                while (!canvas->GetComponent<Canvas>()) canvas = &canvas->transform().parent()->gameObject();
                out.push_back({path, screen, at->rect, ui.place(*canvas)->rect});
            }
        }
        for (Transform* child : g.transform().children())
            collect(child->gameObject(), path + "/" + child->gameObject().name(), screen, out);
    }
};

// Placed by the ad client where it shows them, not by the layout.
bool placedByTheAdClient(const std::string& path) {
    return path == "AdsManager/Ad Screen/Banner" || path == "AdsManager/Ad Screen/Rectangle";
}

bool overlap(const Rect& a, const Rect& b) {
    // Touching edges are not an overlap; a canvas unit of slack for rounding.
    return a.min.x + 1 < b.max.x && b.min.x + 1 < a.max.x && a.min.y + 1 < b.max.y && b.min.y + 1 < a.max.y;
}

bool inside(const Rect& r, const Rect& screen) {
    return r.min.x >= screen.min.x - 1 && r.min.y >= screen.min.y - 1 && r.max.x <= screen.max.x + 1 &&
           r.max.y <= screen.max.y + 1;
}

TEST_F(ShippedLayout, every_button_of_the_menu_and_the_hud_is_on_screen_and_clear_of_the_buttons_shown_with_it) {
    struct Screen {
        int width, height;
    };
    // A 16:9 phone, a 19.5:9 phone, a 16:10 and a 4:3 tablet.
    const Screen screens[] = {{1280, 720}, {2340, 1080}, {1280, 800}, {1024, 768}};
    for (const char* scene : {"Menu", "DogLevelsALL"}) {
        restart();
        loadOrFail(scene);
        for (Screen s : screens) {
            Platform& platform = engine().system<Platform>();
            platform.screenWidth = s.width;
            platform.screenHeight = s.height;
            const std::string where = std::string(scene) + " at " + std::to_string(s.width) + "x" + std::to_string(s.height);
            std::vector<Placed> placed = buttons();
            ASSERT_GT(placed.size(), 10u) << where;
            std::vector<std::string> off, covered;
            for (std::size_t i = 0; i < placed.size(); ++i) {
                if (!inside(placed[i].rect, placed[i].canvas) && !placedByTheAdClient(placed[i].path))
                    off.push_back(placed[i].path);
                for (std::size_t j = i + 1; j < placed.size(); ++j)
                    if (placed[i].screen == placed[j].screen && overlap(placed[i].rect, placed[j].rect))
                        covered.push_back(placed[i].path + " and " + placed[j].path);
            }
            EXPECT_THAT(off, IsEmpty()) << where << ": off the screen";
            EXPECT_THAT(covered, IsEmpty()) << where << ": buttons over each other";
        }
    }
}

}  // namespace
}  // namespace hound::test
