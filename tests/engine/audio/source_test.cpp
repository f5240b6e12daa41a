// Sources on the null device: what plays, when it starts and how long it lasts,
// on real time, as the dump reports it.
#include "AudioTest.h"

#include "SoundFiles.h"
#include "app/Dump.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"

#include <functional>

namespace hound::test {
namespace {

using ::testing::HasSubstr;

// Frames of 1/60 s: a half-second clip plays for 30 of them.
class Sources : public AudioTest {
protected:
    // The sound files are written before the scene is loaded, because the load itself reads the
    // clip and a missing one is a load error. playOnAwake is off, so every case begins with
    // nothing played.
    void SetUp() override {
        AudioTest::SetUp();
        asset("sounds/half.wav", silentWav(1, 8000, 4000));    // 0.5 s
        asset("sounds/quarter.ogg", silentOggVorbis(1, 8000, 2048));  // 0.256 s
        loadOrFail(R"({"objects": [
            {"name": "Dog", "position": [1, 2, 3], "components": [
                {"type": "AudioSource", "clip": "sounds/half.wav", "playOnAwake": false, "volume": 0.8}]},
            {"name": "Ears", "components": [{"type": "AudioListener"}]}
        ]})");
        frames(1);
    }
    // Looked up on each call, so no reference is held across a scene load.
    AudioSource& dog() { return component<AudioSource>("Dog"); }
    const AudioClip& quarter() { return assets().load<AudioClip>("sounds/quarter.ogg"); }
    // The sound started most recently. At least one must have been played, since back() on an
    // empty list is undefined.
    const Audio::Played& last() { return audio().played().back(); }
};

TEST_F(Sources, a_clip_plays_for_its_length_in_real_time) {
    double start = now();
    dog().Play();
    EXPECT_TRUE(dog().isPlaying());
    // 29/60 s is about 0.483, just short of the clip's 4000 / 8000 = 0.5 s; the thirtieth frame
    // reaches the end, and a sound at its end no longer counts as playing.
    frames(29);
    EXPECT_TRUE(dog().isPlaying()) << "29/60 s in";
    EXPECT_NEAR(dog().time(), 29.0 / 60, 1e-6);
    frames(1);
    EXPECT_FALSE(dog().isPlaying()) << "half a second in";
    ASSERT_EQ(audio().played().size(), 1u);
    EXPECT_EQ(last().clip, "sounds/half.wav");
    EXPECT_EQ(last().source, "Dog");
    EXPECT_DOUBLE_EQ(last().realTime, start);
    EXPECT_NEAR(last().endRealTime, start + 0.5, 1e-9);
    EXPECT_FALSE(last().oneShot);
    EXPECT_FLOAT_EQ(last().volume, 0.8f);
}

TEST_F(Sources, a_stopped_game_does_not_hold_a_sound) {
    // Scale 0 stops game time, while 30 frames still add half a second of real time.
    engine().time.setTimeScale(0);
    dog().Play();
    frames(30);
    EXPECT_FALSE(dog().isPlaying()) << "sounds run on real time";
}

TEST_F(Sources, the_pitch_a_sound_starts_with_sets_its_speed) {
    // 0.5 s at pitch 2 lasts 0.25 s, or 15 frames. If the later change to 1 counted, the sound
    // would still be playing at the last check.
    dog().pitch = 2;
    dog().Play();
    dog().pitch = 1;  // too late for this sound
    frames(14);
    EXPECT_TRUE(dog().isPlaying());
    frames(1);
    EXPECT_FALSE(dog().isPlaying()) << "a quarter of a second at double speed";
}

TEST_F(Sources, a_looping_clip_plays_until_stopped) {
    dog().loop = true;
    dog().Play();
    frames(75);  // one and a quarter seconds: two and a half times round
    EXPECT_TRUE(dog().isPlaying());
    // 1.25 s less two whole rounds of 0.5 s leaves 0.25 s.
    EXPECT_NEAR(dog().time(), 0.25, 1e-6) << "seconds into the clip, not since the start";
    // A negative end time marks a sound that has not ended; Stop then fills in the current real
    // time.
    EXPECT_LT(last().endRealTime, 0) << "no end while it plays";
    double stoppedAt = now();
    dog().Stop();
    EXPECT_FALSE(dog().isPlaying());
    EXPECT_DOUBLE_EQ(last().endRealTime, stoppedAt);
}

TEST_F(Sources, play_starts_the_clip_over) {
    double first = now();
    dog().Play();
    frames(15);
    double second = now();
    dog().Play();
    ASSERT_EQ(audio().played().size(), 2u);
    EXPECT_NEAR(audio().played()[0].endRealTime, first + 0.25, 1e-9) << "the first is cut where the second starts";
    EXPECT_DOUBLE_EQ(audio().played()[1].realTime, second);
    // 44 frames have passed since the first Play but only 29 since the second, so the position
    // must have gone back to zero.
    frames(29);
    EXPECT_TRUE(dog().isPlaying()) << "the second lasts its whole length";
    frames(1);
    EXPECT_FALSE(dog().isPlaying());
}

TEST_F(Sources, one_shots_play_over_the_clip_and_stop_with_it) {
    dog().Play();
    frames(6);
    // The one-shot lasts 0.256 s and no frame runs after this, so only Stop can end it.
    dog().PlayOneShot(&quarter(), 0.5f);
    EXPECT_TRUE(last().oneShot);
    EXPECT_FLOAT_EQ(last().volume, 0.4f) << "its scale on the source's volume";
    dog().Play();
    EXPECT_EQ(audio().voiceCount(), 2) << "playing the clip again leaves the one-shot alone";
    double stoppedAt = now();
    dog().Stop();
    EXPECT_FALSE(dog().isPlaying());
    EXPECT_EQ(audio().voiceCount(), 0);
    // Records stay in starting order: 0 is the first Play, 1 the one-shot, 2 the second Play.
    EXPECT_DOUBLE_EQ(audio().played()[1].endRealTime, stoppedAt) << "Stop ends the one-shot too";
}

TEST_F(Sources, a_source_plays_while_any_of_its_sounds_does) {
    dog().PlayOneShot(&quarter());
    dog().PlayOneShot(&quarter());
    // 15 frames are 0.25 s, inside the 0.256 s clip; the sixteenth brings 0.267 s.
    frames(15);
    EXPECT_TRUE(dog().isPlaying()) << "one-shots alone";
    EXPECT_EQ(dog().time(), 0) << "no clip of its own";
    frames(1);
    EXPECT_FALSE(dog().isPlaying()) << "0.256 s";
    EXPECT_EQ(audio().voiceCount(), 0) << "ended sounds are let go at the frame's end";
}

TEST_F(Sources, a_source_that_is_off_plays_nothing) {
    struct Case {
        const char* why;
        std::function<void(AudioSource&)> prepare;
    } cases[] = {
        {"its component is disabled", [](AudioSource& s) { s.setEnabled(false); }},
        {"its object is inactive", [](AudioSource& s) { s.gameObject().SetActive(false); }},
    };
    for (const Case& c : cases) {
        c.prepare(dog());
        dog().Play();
        dog().PlayOneShot(&quarter());
        EXPECT_FALSE(dog().isPlaying()) << c.why;
        EXPECT_TRUE(audio().played().empty()) << c.why;
        // Both switches go back on, whichever the case used, so the next case is tested for its
        // own reason alone. With playOnAwake off this starts no sound.
        dog().setEnabled(true);
        dog().gameObject().SetActive(true);
    }
    EXPECT_THAT(engine().log.lines().back(), HasSubstr("\"Dog\" is disabled or inactive"));
    // The source is on again here, so the missing clip is the only reason left for silence.
    dog().clip = {};
    dog().Play();
    EXPECT_TRUE(audio().played().empty()) << "no clip";
}

TEST_F(Sources, switching_a_source_off_stops_it) {
    dog().Play();
    frames(3);
    double at = now();
    dog().gameObject().SetActive(false);
    // The sound ends inside SetActive, with no frame needed in between.
    EXPECT_FALSE(dog().isPlaying());
    EXPECT_DOUBLE_EQ(last().endRealTime, at);
}

TEST_F(Sources, play_on_awake_plays_whenever_the_source_comes_on) {
    // The scene leaves playOnAwake out, so this also relies on it being on by default.
    loadOrFail(R"({"objects": [{"name": "Radio", "active": false, "components": [
        {"type": "AudioSource", "clip": "sounds/half.wav"}]}]})");
    EXPECT_TRUE(audio().played().empty()) << "an inactive object stays quiet";
    object("Radio").SetActive(true);
    EXPECT_TRUE(component<AudioSource>("Radio").isPlaying());
    EXPECT_EQ(audio().played().size(), 1u);
}

TEST_F(Sources, a_sound_at_a_point_plays_on_across_a_scene_load) {
    double start = now();
    audio().PlayClipAtPoint(quarter(), {5, 0, 5}, 0.7f);
    // The sound belongs to no object, so replacing the scene leaves it running. The load adds no
    // real time: 15 frames later it stands at 0.25 s of 0.256.
    loadOrFail(R"({"objects": []})");
    frames(15);
    EXPECT_EQ(audio().voiceCount(), 1);
    frames(1);
    EXPECT_EQ(audio().voiceCount(), 0);
    EXPECT_EQ(last().source, "");
    EXPECT_NEAR(last().endRealTime, start + 0.256, 1e-9);
}

TEST_F(Sources, the_dump_lists_the_sounds_that_played) {
    dog().Play();
    frames(30);
    // Started after the last frame, so no time passes before the dump and the sound is still
    // running in it.
    audio().PlayClipAtPoint(quarter(), {0, 0, 0});
    nlohmann::json sounds = dumpState(engine())["sounds"];
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0]["clip"], "sounds/half.wav");
    EXPECT_EQ(sounds[0]["source"], "Dog");
    EXPECT_EQ(sounds[0]["oneShot"], false);
    // Compared exactly: a float 0.8 merely widened to double would differ, so the dump has to
    // write the short decimal.
    EXPECT_EQ(sounds[0]["volume"], 0.8);
    EXPECT_TRUE(sounds[0]["endRealTime"].is_number());
    EXPECT_EQ(sounds[1]["clip"], "sounds/quarter.ogg");
    EXPECT_TRUE(sounds[1]["source"].is_null()) << "a sound at a point has no source";
    // The negative end time of a running sound comes out as null, just as the empty source name
    // does.
    EXPECT_TRUE(sounds[1]["endRealTime"].is_null()) << "still playing";
    EXPECT_DOUBLE_EQ(sounds[1]["realTime"].get<double>(), now());
}

}  // namespace
}  // namespace hound::test
