// Widgets as scene data: faults are load errors that name the object, the
// component and the field; what loads is what the dump shows.
#include "UiTest.h"

#include "app/Dump.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace hound::test {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

// Places the Probe's object beside the canvas, so that a button's "Log:Probe" target can be
// resolved.
std::string withLog(const std::string& children) {
    return canvasScene(children, R"({"name": "Log", "components": [{"type": "Probe"}]})");
}

// The single widget sits directly under the canvas, which makes its path "Canvas/" plus the name;
// the expected errors and the component lookups below rely on that.
std::string widget(const std::string& name, const std::string& components) {
    return withLog(list({element(name, R"("sizeDelta": [100, 100])", components)}));
}

// Each case has one fault. "Log:Text" names a component that Log lacks, and Say is given a number
// where the other scenes give it a string. A missing sprite and a file that is no picture must
// give different messages. The last case writes its scene by hand because the fault is in the
// canvas itself, which the helpers would supply intact.
TEST_F(UiTest, bad_widget_data_is_a_load_error_naming_the_object_component_and_field) {
    struct Case {
        std::string scene;
        std::vector<std::string> said;
    } cases[] = {
        {widget("Play", R"({"type": "Button", "onClick": [{"target": "Log:Probe", "method": "Nope"}]})"),
         {R"(object "Canvas/Play")", R"(component "Button")", R"(field "onClick")", R"(has no operation "Nope")"}},
        {widget("Play", R"({"type": "Button", "onClick": [{"target": "Log:Text", "method": "SetText", "arg": "x"}]})"),
         {R"(object "Canvas/Play")", R"(field "onClick")", R"("Log:Text")"}},
        {widget("Play", R"({"type": "Button", "onClick": [{"target": "Log:Probe", "method": "Say", "arg": 3}]})"),
         {R"(object "Canvas/Play")", R"(field "onClick")", "Say"}},
        {widget("Bar", R"({"type": "Image", "sprite": "sprites/missing.png"})"),
         {R"(object "Canvas/Bar")", R"(component "Image")", R"(field "sprite")", R"(missing sprite "sprites/missing.png")"}},
        {widget("Bar", R"({"type": "Image", "sprite": "sprites/note.png"})"),
         {R"(object "Canvas/Bar")", R"(field "sprite")", "is not a picture"}},
        {widget("Bar", R"({"type": "Image", "fillMethod": "Diagonal"})"),
         {R"(object "Canvas/Bar")", R"(field "fillMethod")", R"(unknown value "Diagonal")"}},
        {widget("Stick", R"({"type": "FixedJoystick", "deadZone": 1.5})"),
         {R"(object "Canvas/Stick")", R"(component "FixedJoystick")", R"(field "deadZone")"}},
        {R"({"objects": [{"name": "Hud", "components": [{"type": "Canvas", "referenceResolution": [0, 720]}]}]})",
         {R"(object "Hud")", R"(component "Canvas")", R"(field "referenceResolution")"}},
    };
    for (const Case& c : cases) {
        std::string error = load(c.scene);
        // Every fragment must occur in the one message, in whatever order. A scene that loaded
        // without complaint would fail here too, as there would be nothing to find the fragments
        // in.
        for (const std::string& part : c.said) EXPECT_THAT(error, HasSubstr(part)) << c.scene;
    }
}

TEST_F(UiTest, a_sprite_that_is_a_picture_loads_with_its_size) {
    loadOrFail(widget("Bar", R"({"type": "Image", "sprite": "sprites/bar.png"})"));
    const Sprite* sprite = component<Image>("Canvas/Bar").sprite.get();
    // Stops the test before a null sprite is dereferenced.
    ASSERT_NE(sprite, nullptr);
    // Width and height differ in this picture, so swapping them would be noticed.
    EXPECT_EQ(sprite->width(), 4);
    EXPECT_EQ(sprite->height(), 2);
}

TEST_F(UiTest, the_fill_amount_stays_within_0_and_1) {
    struct Case {
        const char* inScene;
        float loaded;
    } cases[] = {{"0.3", 0.3f}, {"1.5", 1}, {"-0.25", 0}};
    // Values outside the range are cut to the nearer end and not refused: 1.5 loads as 1 and -0.25
    // as 0, unlike the dead zone of 1.5 above, which is a load error.
    for (const Case& c : cases) {
        loadOrFail(widget("Bar", std::string(R"({"type": "Image", "fillAmount": )") + c.inScene + "}"));
        EXPECT_FLOAT_EQ(component<Image>("Canvas/Bar").fillAmount(), c.loaded) << c.inScene;
    }
    // Fetched after the last load, so that the reference belongs to the scene now in place.
    Image& bar = component<Image>("Canvas/Bar");
    bar.setFillAmount(0.5f);
    // 0.5 - 0.75 asks for -0.25, which has to be stored as 0. The setter keeps the same limits as
    // loading does.
    bar.setFillAmount(bar.fillAmount() - 0.75f);
    EXPECT_EQ(bar.fillAmount(), 0) << "a bar drained past empty reads empty";
    bar.setFillAmount(1.0001f);
    EXPECT_EQ(bar.fillAmount(), 1);
}

TEST_F(UiTest, the_dump_shows_what_the_player_sees) {
    loadOrFail(withLog(list({
        element("Bar", R"("sizeDelta": [100, 10])", R"({"type": "Image", "fillAmount": 0.3})"),
        element("Label", R"("sizeDelta": [100, 10])", R"({"type": "Text", "text": "175"})"),
        element("Next", R"("sizeDelta": [100, 10])", R"({"type": "Button", "interactable": false})"),
    })));
    // Changed after loading and with no frame run since, so the dump has to read the live
    // component and not the scene's data.
    component<Image>("Canvas/Bar").color = Color::red();
    nlohmann::json dump = dumpState(engine());
    // An unknown path gives a null value, which can still be indexed, so the comparison fails and
    // names the difference instead of throwing. Both returns must have the same type for the
    // lambda's return type to be deduced.
    auto componentsOf = [&](const std::string& path) {
        for (const auto& o : dump["objects"])
            if (o["path"] == path) return o["components"];
        return nlohmann::json();
    };
    // The field is a float, yet the dump must show 0.3 and not the longer decimal that 0.3f
    // becomes when widened to double.
    EXPECT_EQ(componentsOf("Canvas/Bar")["Image"]["fillAmount"], 0.3);
    EXPECT_EQ(componentsOf("Canvas/Bar")["Image"]["color"], nlohmann::json::parse("[1, 0, 0, 1]"));
    // The text looks like a number but must stay a string in the dump.
    EXPECT_EQ(componentsOf("Canvas/Label")["Text"]["text"], "175");
    EXPECT_EQ(componentsOf("Canvas/Next")["Button"]["interactable"], false);
}

}  // namespace
}  // namespace hound::test
