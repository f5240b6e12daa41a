// Cameras and lights as the renderer finds them: the main camera is the
// enabled camera tagged "MainCamera" (the deepest, then the first made), and
// only lights that are on are lit.
#include <gmock/gmock.h>

#include "app/Dump.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderWorld.h"
#include "support/TestSupport.h"

namespace hound::test {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Follow and Cutscene tie at depth 2, so the order they are made in decides between them. Overlay
// is deeper than both but has no tag.
constexpr const char* kCameras = R"({"objects": [
    {"name": "Menu", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"name": "Follow", "tag": "MainCamera", "components": [{"type": "Camera", "depth": 2}]},
    {"name": "Overlay", "components": [{"type": "Camera", "depth": 5}]},
    {"name": "Cutscene", "tag": "MainCamera", "components": [{"type": "Camera", "depth": 2}]},
    {"name": "Sun", "components": [{"type": "Light"}]},
    {"name": "Lamp", "components": [{"type": "Light", "lightType": "Point", "range": 4}]}
]})";

// Turns a null main camera into "none", so that expectations compare plain names and a scene
// without one does not crash the test.
std::string mainCamera() {
    Camera* c = Camera::main();
    return c ? c->gameObject().name() : "none";
}

TEST_F(GameTest, the_main_camera_is_the_deepest_enabled_camera_tagged_MainCamera) {
    loadOrFail(kCameras);
    EXPECT_EQ(mainCamera(), "Follow") << "deepest of the tagged; the untagged overlay does not count";
    object("Follow").GetComponent<Camera>()->setEnabled(false);
    EXPECT_EQ(mainCamera(), "Cutscene") << "as deep as the one switched off";
    // The other way to take a camera out: its object goes inactive while the component itself
    // stays enabled.
    object("Cutscene").SetActive(false);
    EXPECT_EQ(mainCamera(), "Menu");
    // Menu was the last tagged camera still on, so taking its tag away leaves no main camera,
    // although Overlay is still enabled.
    object("Menu").setTag("Untagged");
    EXPECT_EQ(mainCamera(), "none");
    object("Follow").GetComponent<Camera>()->setEnabled(true);
    EXPECT_EQ(mainCamera(), "Follow");
    EXPECT_EQ(dumpState(engine())["mainCamera"], "Follow");
}

TEST_F(GameTest, the_renderer_lists_the_lights_that_are_on) {
    loadOrFail(kCameras);
    // Asks the RenderWorld again at each call, so one lambda shows the list before and after a
    // change.
    auto names = [&] {
        std::vector<std::string> out;
        for (Light* l : engine().system<RenderWorld>().lights()) out.push_back(l->gameObject().name());
        return out;
    };
    // ElementsAre checks the order too: the lights come in the order the scene makes them.
    EXPECT_THAT(names(), ElementsAre("Sun", "Lamp"));
    EXPECT_EQ(object("Lamp").GetComponent<Light>()->lightType, LightType::Point);
    object("Sun").GetComponent<Light>()->setEnabled(false);
    EXPECT_THAT(names(), ElementsAre("Lamp"));
    loadOrFail(R"({"objects": []})");
    EXPECT_TRUE(names().empty()) << "a scene's lights go with it";
}

// The field of view must lie strictly between 0 and 180, the near plane above 0 and the far plane
// beyond the near one. With near 10 and far 5 the error names farClipPlane.
TEST_F(GameTest, a_camera_that_cannot_see_is_a_load_error_naming_it) {
    struct Case {
        const char* fields;
        const char* field;
    } cases[] = {
        {R"("fieldOfView": 0)", "fieldOfView"},
        {R"("fieldOfView": 180)", "fieldOfView"},
        {R"("nearClipPlane": 0)", "nearClipPlane"},
        {R"("nearClipPlane": 10, "farClipPlane": 5)", "farClipPlane"},
    };
    for (const Case& c : cases) {
        // The camera sits on a child object, so the message has to give the whole path, Rig/Eye,
        // and not just the object's name.
        std::string error = load(std::string(R"({"objects": [{"name": "Rig", "children": [{"name": "Eye", "components": [
            {"type": "Camera", )") + c.fields + "}]}]}]}");
        EXPECT_THAT(error, AllOf(HasSubstr(R"(object "Rig/Eye")"), HasSubstr(R"(component "Camera")"),
                                 HasSubstr(std::string("field \"") + c.field + "\"")))
            << c.fields;
    }
}

}  // namespace
}  // namespace hound::test
