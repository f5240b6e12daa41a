// The sound device of the windowed game: OpenAL Soft, here on its null output
// (no sound card needed); without any device the game runs on silently.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/AudioClip.h"
#include "engine/audio/OpenAlDevice.h"
#include "support/TestSupport.h"

namespace hound::test {
namespace {

class OpenAlTest : public GameTest {
protected:
    void SetUp() override {
        // OpenAL Soft's output that mixes into nothing; read when the first device opens.
        setenv("ALSOFT_DRIVERS", "null", 1);
        GameTest::SetUp();
    }
    RunOptions options() override {
        RunOptions o = GameTest::options();
        o.assetsRoot = HOUND_SOURCE_DIR "/assets";
        return o;
    }
};

TEST_F(OpenAlTest, with_no_such_device_the_game_plays_silently_and_says_so_once) {
    engine().log.clear();
    std::unique_ptr<AudioDevice> device = openOpenAlDevice(engine().log, "no such sound card");
    EXPECT_FALSE(reportOf(*device)) << "the null device";
    EXPECT_EQ(engine().log.lines(), std::vector<std::string>{"no sound device: the game plays silently"});
    // It takes every call and does nothing.
    device->listener(Vec3(0), kIdentity, 1);
    device->stop(7);
}

TEST_F(OpenAlTest, the_master_volume_is_the_listeners_gain_and_the_ears_are_where_they_are_put) {
    std::unique_ptr<AudioDevice> device = openOpenAlDevice(engine().log);
    auto before = reportOf(*device);
    ASSERT_TRUE(before) << "OpenAL's null output opens";
    device->listener(Vec3(4, 1.5f, -2), angleAxis(90, kUp), 0.21f);
    auto after = reportOf(*device);
    EXPECT_FLOAT_EQ(after->listenerGain, 0.21f);
    EXPECT_EQ(after->listenerPosition, Vec3(4, 1.5f, -2));
    device->listener(Vec3(0), kIdentity, 0);
    EXPECT_FLOAT_EQ(reportOf(*device)->listenerGain, 0);
}

TEST_F(OpenAlTest, a_voice_plays_until_it_is_stopped) {
    std::unique_ptr<AudioDevice> device = openOpenAlDevice(engine().log);
    ASSERT_TRUE(reportOf(*device));
    const AudioClip& bark = assets().load<AudioClip>("sounds/bark.ogg");
    AudioDevice::VoiceState placed;
    placed.spatialBlend = 1;
    placed.position = Vec3(3, 0, 0);
    device->start(1, bark, true, 1, placed);
    device->start(2, bark, true, 1.5f, AudioDevice::VoiceState{});
    EXPECT_EQ(reportOf(*device)->playingSources, 2);
    placed.position = Vec3(-3, 0, 0);
    device->update(1, placed);
    device->stop(1);
    EXPECT_EQ(reportOf(*device)->playingSources, 1);
    device->stop(2);
    EXPECT_EQ(reportOf(*device)->playingSources, 0);
}

}  // namespace
}  // namespace hound::test
