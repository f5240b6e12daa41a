// A control held rather than clicked: it acts when the first finger or its key
// comes down and again when the last lets go, and lets go by itself when it is
// switched off while held.
#include "UiTest.h"

#include "engine/ui/HoldButton.h"

namespace hound::test {
namespace {

// At 1280 x 720: Hold covers [540, 740] x [310, 410]; Left Shift holds it too.
std::string holdScene(const std::string& key = "LeftShift") {
    const std::string say = R"([{"target": "Log:Probe", "method": "Say", "arg": "%"}])";
    auto saying = [&](const char* words) {
        std::string s = say;
        s.replace(s.find('%'), 1, words);
        return s;
    };
    return canvasScene(list({element("Hold", R"("sizeDelta": [200, 100])",
                                     R"({"type": "Image"}, {"type": "HoldButton", "key": ")" + key +
                                         R"(", "onPress": )" + saying("press") + R"(, "onRelease": )" +
                                         saying("release") + "}")}),
                       R"({"name": "Log", "components": [{"type": "Probe"}]})");
}

class Hold : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        loadOrFail(holdScene());
        frames(1);
    }
    std::vector<std::string> said() { return journalOf("Say "); }
    HoldButton& hold() { return component<HoldButton>("Canvas/Hold"); }
    void key(bool down) {
        input().keyEvent(Key::LeftShift, down);
        frames(1);
    }
};

TEST_F(Hold, it_acts_when_the_first_finger_comes_down_and_when_the_last_lifts) {
    down(1, {600, 360});
    frames(1);
    EXPECT_THAT(said(), ::testing::ElementsAre("Say press Log"));
    EXPECT_TRUE(hold().held());
    down(2, {700, 360});
    frames(1);
    up(1, {600, 360});
    frames(1);
    EXPECT_THAT(said(), ::testing::ElementsAre("Say press Log"));  // the second finger still holds it
    move(2, {900, 600});  // dragged off it, the finger still holds it
    frames(1);
    up(2, {900, 600});
    frames(1);
    EXPECT_THAT(said(), ::testing::ElementsAre("Say press Log", "Say release Log"));
    EXPECT_FALSE(hold().held());
}

TEST_F(Hold, its_key_holds_it_as_a_finger_does) {
    key(true);
    EXPECT_THAT(said(), ::testing::ElementsAre("Say press Log"));
    down(1, {600, 360});
    frames(1);
    key(false);  // the finger holds on
    EXPECT_THAT(said(), ::testing::ElementsAre("Say press Log"));
    up(1, {600, 360});
    frames(1);
    EXPECT_THAT(said(), ::testing::ElementsAre("Say press Log", "Say release Log"));
}

TEST_F(Hold, switched_off_while_held_it_lets_go_and_the_lifting_finger_later_does_nothing) {
    down(1, {600, 360});
    frames(1);
    object("Canvas/Hold").SetActive(false);
    EXPECT_THAT(said(), ::testing::ElementsAre("Say press Log", "Say release Log"));
    object("Canvas/Hold").SetActive(true);
    up(1, {600, 360});
    frames(1);
    EXPECT_THAT(said(), ::testing::ElementsAre("Say press Log", "Say release Log"));
}

TEST_F(Hold, an_unknown_key_is_a_load_error_naming_it) {
    const std::string e = load(holdScene("Shift"));
    EXPECT_NE(e.find("HoldButton"), std::string::npos) << e;
    EXPECT_NE(e.find("unknown key \"Shift\""), std::string::npos) << e;
}

}  // namespace
}  // namespace hound::test
