// The sounds the game's scenes play: each one decodes to something a player hears.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Asset.h"
#include "support/TestSupport.h"

namespace hound::test {
namespace {

using ::testing::IsEmpty;

// Points the engine at the game's own asset tree, so the clips loaded are the ones the scenes
// name.
class Sounds : public GameTest {
protected:
    RunOptions options() override {
        RunOptions o = GameTest::options();
        o.assetsRoot = HOUND_SOURCE_DIR "/assets";
        return o;
    }
};

// Walks arrays and objects recursively. Iterating an object yields its values, so a path used as a
// key is not collected, and the set keeps a repeated name once.
void collect(const nlohmann::json& j, std::set<std::string>& out) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    if (j.is_string() && j.get<std::string>().rfind("sounds/", 0) == 0) out.insert(j.get<std::string>());
    if (j.is_structured())
        for (const nlohmann::json& item : j) collect(item, out);
}

// Every sound named anywhere in the two scenes.
std::set<std::string> scenesSounds() {
    std::set<std::string> out;
    for (const char* scene : {"scenes/DogLevelsALL.json", "scenes/Menu.json"}) {
        // If a scene cannot be opened, the parse of the empty stream throws, so the test fails
        // instead of checking fewer sounds.
        std::ifstream in(std::string(HOUND_SOURCE_DIR "/assets/") + scene);
        collect(nlohmann::json::parse(in), out);
    }
    return out;
}

// Loudness as a fraction of full scale: samples all at 16384 give 0.5. The divisor is at least 1,
// so an empty clip gives 0, not NaN.
float rms(const std::vector<std::int16_t>& s) {
    double sum = 0;
    for (std::int16_t x : s) sum += static_cast<double>(x) * x;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(std::max<std::size_t>(s.size(), 1))) / 32768.0);
}

TEST_F(Sounds, every_sound_the_scenes_play_decodes_to_something_audible) {
    std::set<std::string> sounds = scenesSounds();
    // The bite of each animal kind, the dog's bark and steps, the lands' wind...
    EXPECT_GE(sounds.size(), 16u);
    std::vector<std::string> faults;
    for (const std::string& name : sounds) {
        const AudioClip& clip = assets().load<AudioClip>(name);
        std::vector<std::int16_t> samples = clip.decode();
        // The clip's count is per channel: 1000 in stereo must decode to 2000 values.
        if (static_cast<std::int64_t>(samples.size()) != clip.samples() * clip.channels())
            faults.push_back(name + ": decodes to " + std::to_string(samples.size()) + " samples, not the " +
                             std::to_string(clip.samples()) + " its header gives");
        else if (rms(samples) < 0.02f)
            faults.push_back(name + ": too quiet to hear (rms " + std::to_string(rms(samples)) + ")");
    }
    EXPECT_THAT(faults, IsEmpty());
}

}  // namespace
}  // namespace hound::test
