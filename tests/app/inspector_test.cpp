// The inspector of the windowed game on the fixture meadow: what its panel lists,
// what a click on it selects or edits, and that its edits go into the session's
// recording as `set` lines that a replay carries out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>

#include <fstream>

#include "app/Dump.h"
#include "app/Inspector.h"
#include "app/Recorder.h"
#include "app/Scenario.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInput.h"
#include "support/TestSupport.h"

namespace hound::test {
namespace {

using nlohmann::json;
using ::testing::Contains;
using ::testing::EndsWith;
using ::testing::IsEmpty;
using ::testing::Not;

// The devices and every layout get this one size, so a point such as kWidth - 20 means the same
// spot to scroll, to click and to the mouse events made below.
constexpr int kWidth = 1280, kHeight = 720;

// Each test starts one frame into the scene with the panel open and laid out. The panel's lines
// change only at a layout, so the helpers lay it out again after a scroll or a click, before
// anything is looked up in it.
class InspectorTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        devices_ = std::make_unique<SdlInput>(engine().system<Input>(), engine().system<Gamepad>());
        devices_->setScreen(kWidth, kHeight, kWidth, kHeight);
        // Made before the scene starts and its first frame runs, so that frame is in the recording
        // too; the replay test compares frame counts and needs every one.
        recorder_ = std::make_unique<Recorder>(game().options(), engine());
        ASSERT_TRUE(game().startScene().ok());
        frame();
        inspector_ = std::make_unique<Inspector>(engine(), *devices_, *recorder_);
        // A new inspector is hidden; this opens it, which is why the first F1 of a test closes it.
        inspector_->toggle();
        inspector_->layout(kWidth, kHeight, 0);
    }
    // The inspector was given the devices and the recorder by reference, and all three work on the
    // engine, so it goes first and the game last. A test that has already reset them loses nothing
    // here.
    void TearDown() override {
        inspector_.reset();
        recorder_.reset();
        devices_.reset();
        GameTest::TearDown();
    }
    // Steps recorder and engine together with the same length. A frame run on the engine alone
    // would be absent from the recording, and later edits would replay too early.
    void frame() {
        recorder_->frame(1.0 / 60);
        engine().frame(1.0 / 60);
    }

    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (const UiOverlay::Item& item : inspector_->overlay().items)
            if (!item.text.empty()) out.push_back(item.text);
        return out;
    }
    // The pointer is into the overlay's own items: use it before the next layout. Where several
    // lines read the same, the first wins, so "Wolf" finds Level/Wolf[0].
    const UiOverlay::Item* line(const std::string& text) const {
        for (const UiOverlay::Item& item : inspector_->overlay().items)
            if (item.text == text) return &item;
        return nullptr;
    }
    // Scrolls the selection's lines until one reads `text`; null when none does.
    const UiOverlay::Item* scrollTo(const std::string& text) {
        const Vec2 fields(kWidth - 20, 60);  // low on the panel, above its status line
        // Far more than the list is long, to get back to its top; the search then goes down one
        // step at a time. Lookups may therefore come in any order, and a text that is nowhere ends
        // after 100 steps.
        inspector_->scroll(fields, 1000);
        inspector_->layout(kWidth, kHeight, 0);
        for (int i = 0; i < 100 && !line(text); ++i) {
            inspector_->scroll(fields, -1);
            inspector_->layout(kWidth, kHeight, 0);
        }
        return line(text);
    }
    // Clicks the first line that reads `text`, and lays the panel out again.
    void clickOn(const std::string& text) {
        const UiOverlay::Item* found = scrollTo(text);
        // A failed assertion leaves this helper only; the calling test goes on with its next line.
        ASSERT_NE(found, nullptr) << "no line \"" << text << "\"";
        EXPECT_TRUE(inspector_->click(found->rect.center()));
        inspector_->layout(kWidth, kHeight, 0);
    }
    // The `set` lines recorded so far.
    std::vector<std::string> setLines() const {
        std::vector<std::string> out;
        std::istringstream in(recorder_->text());
        for (std::string line; std::getline(in, line);)
            if (line.rfind("set ", 0) == 0) out.push_back(line);
        return out;
    }
    // Looked up afresh at each call, so after a restart it gives the new game's component.
    FieldBag& wolf() { return component<FieldBag>("Level/Wolf[0]"); }

    std::unique_ptr<SdlInput> devices_;
    std::unique_ptr<Recorder> recorder_;
    std::unique_ptr<Inspector> inspector_;
};

TEST_F(InspectorTest, lists_the_active_objects_and_shows_the_selected_ones_fields_as_the_dump_does) {
    std::vector<std::string> shown = labels();
    for (const char* name : {"Main Camera", "Level", "Wolf", "HUD", "Play", "Locked"}) EXPECT_THAT(shown, Contains(name));
    EXPECT_THAT(shown, Not(Contains("fade in"))) << "an inactive object is not in the tree";
    EXPECT_THAT(shown, Contains(::testing::StartsWith("frame 16.7 ms   0 draw calls   time scale 1")));

    clickOn("Wolf");
    // The two leading spaces belong to a field's text; headings have none.
    for (const char* text : {"Level/Wolf[0]", "position [4,0,12]", "FieldBag", "  speed: 0.3", "  buddy: \"Level/Wolf[1]\"",
                             "  enabled: true", "  localPosition: [4,0,12]"})
        EXPECT_TRUE(scrollTo(text)) << text;

    // Live: what the game changes shows at the next layout.
    wolf().speed = 4;
    // No frame has run since the change: the layout inside scrollTo reads the field itself.
    EXPECT_TRUE(scrollTo("  speed: 4"));
}

TEST_F(InspectorTest, a_flag_turns_over_at_a_click_and_the_edit_is_recorded_as_a_set_line) {
    clickOn("Wolf");
    clickOn("  flag: false");
    EXPECT_TRUE(wolf().flag);
    EXPECT_FALSE(inspector_->editing());
    clickOn("  enabled: true");
    EXPECT_FALSE(wolf().enabled());
    EXPECT_THAT(setLines(), ::testing::ElementsAre("set Level/Wolf[0]:FieldBag.flag true",
                                                   "set Level/Wolf[0]:FieldBag.enabled false"));
}

TEST_F(InspectorTest, a_typed_value_is_set_on_enter_and_a_refused_one_changes_nothing) {
    clickOn("Wolf");
    clickOn("  speed: 0.3");
    ASSERT_TRUE(inspector_->editing());
    // An edit opens with the current value as its text, so the three characters of 0.3 have to go
    // before the new ones are typed.
    for (int i = 0; i < 3; ++i) inspector_->erase();
    inspector_->type("2.5");
    inspector_->commit();
    EXPECT_FLOAT_EQ(wolf().speed, 2.5f);
    EXPECT_FALSE(inspector_->editing());

    inspector_->layout(kWidth, kHeight, 0);
    clickOn("  speed: 2.5");
    for (int i = 0; i < 3; ++i) inspector_->erase();
    // Valid JSON of the wrong type: it parses, and is then refused by the field.
    inspector_->type("\"fast\"");
    inspector_->commit();
    EXPECT_TRUE(inspector_->editing()) << "a refused value stays to be mended";
    EXPECT_THAT(inspector_->problem(), ::testing::HasSubstr("expected a number"));
    // Takes off the closing quote, so the text becomes "fast{ with its string left open, which
    // fails already at parsing.
    inspector_->erase();
    inspector_->type("{");
    inspector_->commit();
    EXPECT_EQ(inspector_->problem(), "not a JSON value: \"fast{");
    inspector_->cancel();

    clickOn("Level/Wolf[0]");  // the heading is no field
    EXPECT_FALSE(inspector_->editing());
    clickOn("  localPosition: [4,0,12]");
    // [4,0,12] is eight characters long.
    for (int i = 0; i < 8; ++i) inspector_->erase();
    inspector_->type("[1,2,3]");
    inspector_->commit();
    EXPECT_FLOAT_EQ(object("Level/Wolf[0]").transform().localPosition().z, 3);

    EXPECT_FLOAT_EQ(wolf().speed, 2.5f);
    // Two lines for four commits: the refused values left nothing in the recording.
    EXPECT_THAT(setLines(), ::testing::ElementsAre("set Level/Wolf[0]:FieldBag.speed 2.5",
                                                   "set Level/Wolf[0]:Transform.localPosition [1,2,3]"));
}

TEST_F(InspectorTest, references_lists_and_records_are_shown_but_not_edited) {
    // The names an edit may open on; buddy, scores and range, clicked below, are not among them.
    EXPECT_THAT(plainFields(wolf()), ::testing::ElementsAre("flag", "count", "speed", "title", "offset", "target",
                                                            "tint", "mood", "enabled"));
    clickOn("Wolf");
    for (const char* line : {"  buddy: \"Level/Wolf[1]\"", "  scores: []", "  range: {\"max\":1,\"min\":0}"}) {
        clickOn(line);
        EXPECT_FALSE(inspector_->editing()) << line;
    }
    EXPECT_THAT(setLines(), IsEmpty());
}

TEST_F(InspectorTest, f1_shows_and_hides_it_and_what_it_takes_never_reaches_the_game) {
    auto key = [](SDL_Scancode code, SDL_Keycode sym, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = sym;
        return e;
    };
    auto mouse = [](bool down, int x) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = 300;
        return e;
    };
    // handle returns true when the inspector keeps the event, false when it is left for the game.
    EXPECT_TRUE(inspector_->handle(key(SDL_SCANCODE_F1, SDLK_F1, true)));
    EXPECT_FALSE(inspector_->showing());
    EXPECT_TRUE(inspector_->handle(key(SDL_SCANCODE_F1, SDLK_F1, false)));
    EXPECT_FALSE(inspector_->handle(mouse(true, kWidth - 20))) << "hidden, the panel takes nothing";
    EXPECT_FALSE(inspector_->handle(mouse(false, kWidth - 20)));

    inspector_->handle(key(SDL_SCANCODE_F1, SDLK_F1, true));
    ASSERT_TRUE(inspector_->showing());
    EXPECT_TRUE(inspector_->handle(mouse(true, kWidth - 20))) << "a click on the panel is the inspector's";
    EXPECT_TRUE(inspector_->handle(mouse(false, kWidth - 20)));
    EXPECT_FALSE(inspector_->handle(mouse(true, 20))) << "beside it, the game's";
    EXPECT_FALSE(inspector_->handle(mouse(false, kWidth - 20))) << "and so is its release, wherever it is";

    clickOn("Wolf");
    clickOn("  title: \"\"");
    ASSERT_TRUE(inspector_->editing());
    EXPECT_TRUE(inspector_->handle(key(SDL_SCANCODE_W, SDLK_w, true))) << "typing is the edit's, not the dog's";
    EXPECT_FALSE(inspector_->handle(key(SDL_SCANCODE_W, SDLK_w, false))) << "a release goes on, so no key stays held";
    // The empty title is shown as its two quotes, hence two backspaces. The W press added no
    // character of its own; text comes in through SDL_TEXTINPUT.
    EXPECT_TRUE(inspector_->handle(key(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, true)));
    EXPECT_TRUE(inspector_->handle(key(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, true)));
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "\"dog\"");
    EXPECT_TRUE(inspector_->handle(text));
    EXPECT_TRUE(inspector_->handle(key(SDL_SCANCODE_RETURN, SDLK_RETURN, true)));
    EXPECT_EQ(wolf().title, "dog");
    EXPECT_FALSE(inspector_->editing());
    EXPECT_FALSE(inspector_->handle(text)) << "with no edit under way, typing is not the inspector's";
}

// With the frame of SetUp, the count is edited after frame 2 and the flag after frame 4, and the
// session ends at frame 5.
TEST_F(InspectorTest, a_replay_of_the_session_meets_each_edit_at_the_frame_it_was_made) {
    clickOn("Wolf");
    frame();
    clickOn("  count: 0");
    inspector_->erase();
    inspector_->type("7");
    inspector_->commit();
    frame();
    frame();
    clickOn("  flag: false");
    frame();
    recorder_->end();
    // Taken now, since the restart below replaces the game it describes.
    json session = dumpState(engine());

    // Parsed while the recorder still exists; the scenario outlives it.
    Result<Scenario> replay = Scenario::parse(recorder_->text());
    ASSERT_TRUE(replay) << replay.message();
    // These refer to the engine that restart is about to replace, so they go before it, in the
    // order TearDown uses.
    inspector_.reset();
    recorder_.reset();
    devices_.reset();
    restart();
    fs::path dump = scratch_.path() / "replay.json";
    ASSERT_EQ(runScenario(game(), *replay, dump), 0);
    json replayed = json::parse(std::ifstream(dump));
    EXPECT_EQ(replayed["frame"], session["frame"]);
    EXPECT_EQ(replayed["objects"], session["objects"]);
    // Checked apart from the dumps, which would also agree if neither run had taken the edits.
    EXPECT_EQ(wolf().count, 7);
    EXPECT_TRUE(wolf().flag);
}

}  // namespace
}  // namespace hound::test
