// The dog steered through the hound binary, as a scenario plays it: the stick,
// letting go, and the keyboard's axes.
#include <cmath>
#include <fstream>

#include "DogTest.h"

namespace hound::test {
namespace {

nlohmann::json readJson(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
}

const nlohmann::json* objectIn(const nlohmann::json& dump, std::string_view path) {
    for (const nlohmann::json& o : dump["objects"])
        if (o.value("path", "") == path) return &o;
    return nullptr;
}

TEST(DogRunner, the_stick_and_the_keys_steer_the_dog_and_letting_go_stops_it_at_once) {
    TempDir dir;
    const fs::path running = dir.path() / "running.json", stopped = dir.path() / "stopped.json";
    const std::string scenario = "stick 0 1\n"
                                 "frames 60\n"
                                 "dump " + running.string() + "\n"
                                 "stick 0 0\n"
                                 "frames 1\n"
                                 "dump " + stopped.string() + "\n"
                                 "set Dog:CrocodileController.inputBy \"MouseKeyboard\"\n"
                                 "key W down\n"
                                 "key D down\n"
                                 "frames 30\n"
                                 "dump\n";
    RunResult r = runHound(scenario, {"--scene", (fixturesDir() / "dog" / "scenes" / "Field.json").string(),
                                      "--frame-time", "0.02"});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    const nlohmann::json first = readJson(running), second = readJson(stopped);
    ASSERT_TRUE(first.is_object() && second.is_object() && r.dump);
    const nlohmann::json& dogRunning = *objectIn(first, "Dog");
    const nlohmann::json& dogStopped = *objectIn(second, "Dog");
    const nlohmann::json& dogKeys = *r.object("Dog");

    // A second and a bit at full deflection: well on its way to the run speed of 8, straight ahead.
    const nlohmann::json& run = dogRunning["components"]["CrocodileController"];
    EXPECT_GT(run["currentSpeed"].get<float>(), 5.0f);
    EXPECT_LT(run["currentSpeed"].get<float>(), 8.0f);
    EXPECT_FLOAT_EQ(run["magnitude"].get<float>(), 1);
    EXPECT_GT(dogRunning["position"][2].get<float>(), 3.0f);
    EXPECT_NEAR(dogRunning["position"][0].get<float>(), 0, 1e-3f);

    const nlohmann::json& stop = dogStopped["components"]["CrocodileController"];
    EXPECT_EQ(stop["currentSpeed"].get<float>(), 0);
    EXPECT_EQ(stop["magnitude"].get<float>(), 0);

    // W and D together: a diagonal of length √2, running ahead and to the right.
    const nlohmann::json& keys = dogKeys["components"]["CrocodileController"];
    EXPECT_FLOAT_EQ(keys["magnitude"].get<float>(), std::sqrt(2.0f));
    EXPECT_GT(keys["currentSpeed"].get<float>(), 0);
    const float dx = dogKeys["position"][0].get<float>() - dogStopped["position"][0].get<float>();
    const float dz = dogKeys["position"][2].get<float>() - dogStopped["position"][2].get<float>();
    EXPECT_GT(dx, 0.5f);
    EXPECT_GT(dz, 0.5f);
    EXPECT_NEAR(dx, dz, 0.1f * dx) << "along the diagonal";
}

}  // namespace
}  // namespace hound::test
