// The legacy clip player: play, cross-fade, stop, wrap modes, clip lengths and
// events at clip times; a clip that moves a plain object (the cut-scene camera).
#include <gmock/gmock.h>

#include "AnimTest.h"
#include "engine/anim/AnimationSystem.h"

namespace hound::animtest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// rise: 1 s, lower's y = t. hold: 2 s, y = 5.
class AnimationTest : public AnimTest {
protected:
    Animation& wolf(const std::string& extraFields = "") {
        loadOrFail(R"({"objects": [{"name": "Wolf", "components": [
            {"type": "ModelInstance", "model": "two_bone.glb"},
            {"type": "Animation", "playAutomatically": false,
             "clips": ["two_bone.glb#rise", "two_bone.glb#hold", "two_bone.glb#bend"])" +
                   extraFields + R"(},
            {"type": "Probe"}]}]})");
        return component<Animation>("Wolf");
    }
    void step(Animation& a, int frames) {
        for (int i = 0; i < frames; ++i) a.evaluate(kFrame);
    }
    float y() { return lowerY("Wolf"); }
};

TEST_F(AnimationTest, knows_its_clips_by_name_and_their_lengths) {
    Animation& a = wolf();
    EXPECT_EQ(a.GetClipCount(), 3);
    ASSERT_NE(a.state("hold"), nullptr);
    EXPECT_FLOAT_EQ(a.state("hold")->length(), 2.0f);
    EXPECT_FLOAT_EQ(a["rise"]->length(), 1.0f);
    EXPECT_EQ(a.state("jump"), nullptr);
    EXPECT_FALSE(a.Play("jump"));
    EXPECT_FALSE(a.Play());  // no default clip
    EXPECT_FALSE(a.isPlaying());
}

TEST_F(AnimationTest, play_stops_the_others_and_does_not_rewind_a_clip_already_playing) {
    Animation& a = wolf();
    ASSERT_TRUE(a.Play("rise"));
    step(a, 4);
    EXPECT_TRUE(a.IsPlaying("rise"));
    a.Play("rise");
    EXPECT_FLOAT_EQ(a["rise"]->time, 0.5f);
    a.Play("hold");
    EXPECT_FALSE(a.IsPlaying("rise"));
    EXPECT_FLOAT_EQ(a["rise"]->time, 0.0f);  // stopped clips are rewound
    step(a, 1);
    EXPECT_FLOAT_EQ(y(), 5.0f);
    a.Stop();
    EXPECT_FALSE(a.isPlaying());
    step(a, 1);
    EXPECT_FLOAT_EQ(y(), 5.0f);  // nothing playing: the pose stays
}

TEST_F(AnimationTest, the_state_dump_lists_the_clips_playing) {
    Animation& a = wolf();
    a.Play("rise");
    a.CrossFade("hold", 1);
    nlohmann::json out;
    engine().system<AnimationSystem>().dump(out);
    EXPECT_EQ(out["animations"]["Wolf"], nlohmann::json::array({"rise", "hold"}));
}

TEST_F(AnimationTest, stop_by_name_leaves_the_others_playing) {
    Animation& a = wolf();
    a.Play("rise");
    a.CrossFade("hold", 1);
    a.Stop("rise");
    EXPECT_FALSE(a.IsPlaying("rise"));
    EXPECT_TRUE(a.IsPlaying("hold"));
}

struct WrapCase {
    WrapMode mode;
    int frames;  // of 1/8 s
    float y;     // rise's height then
    bool playing;
};

class WrapModes : public AnimationTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WrapModes, decide_what_a_clip_does_past_its_end) {
    const WrapCase& c = GetParam();
    Animation& a = wolf();
    a["rise"]->wrapMode = c.mode;
    a.Play("rise");
    step(a, c.frames);
    EXPECT_NEAR(y(), c.y, 1e-5f);
    EXPECT_EQ(a.IsPlaying("rise"), c.playing);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, WrapModes,
    ::testing::Values(WrapCase{WrapMode::Once, 4, 0.5f, true},
                      WrapCase{WrapMode::Once, 8, 1.0f, false},  // its last pose, then stopped
                      WrapCase{WrapMode::Once, 12, 1.0f, false},
                      WrapCase{WrapMode::Default, 8, 1.0f, false},  // the player's Default is Once
                      WrapCase{WrapMode::Loop, 10, 0.25f, true},
                      WrapCase{WrapMode::Loop, 16, 0.0f, true},
                      WrapCase{WrapMode::PingPong, 10, 0.75f, true},
                      WrapCase{WrapMode::PingPong, 18, 0.25f, true},
                      WrapCase{WrapMode::ClampForever, 10, 1.0f, true},
                      WrapCase{WrapMode::ClampForever, 40, 1.0f, true}));

TEST_F(AnimationTest, a_once_clip_played_again_after_its_end_starts_over) {
    Animation& a = wolf();
    a.Play("rise");
    step(a, 8);
    ASSERT_FALSE(a.IsPlaying("rise"));
    a.Play("rise");
    step(a, 2);
    EXPECT_NEAR(y(), 0.25f, 1e-5f);
}

TEST_F(AnimationTest, the_players_own_wrap_mode_serves_clips_that_set_none) {
    Animation& a = wolf(R"(, "wrapMode": "Loop")");
    a.Play("rise");
    step(a, 10);
    EXPECT_NEAR(y(), 0.25f, 1e-5f);
    a["rise"]->wrapMode = WrapMode::ClampForever;  // a clip's own mode wins
    step(a, 8);
    EXPECT_NEAR(y(), 1.0f, 1e-5f);
}

TEST_F(AnimationTest, cross_fade_blends_over_its_length_then_stops_the_clip_faded_out) {
    Animation& a = wolf();
    a["hold"]->wrapMode = WrapMode::Loop;
    a.Play("hold");
    a.CrossFade("rise", 0.5f);
    // Each frame 1/4 of the weight moves from hold (y 5) to rise (y = its time).
    for (int frame = 1; frame <= 3; ++frame) {
        step(a, 1);
        float w = frame * 0.25f, t = frame * kFrame;
        EXPECT_NEAR(y(), 5 * (1 - w) + t * w, 1e-5f) << "frame " << frame;
        EXPECT_TRUE(a.IsPlaying("hold"));
    }
    step(a, 1);
    EXPECT_FALSE(a.IsPlaying("hold"));
    EXPECT_TRUE(a.IsPlaying("rise"));
    EXPECT_NEAR(y(), 0.5f, 1e-5f);
}

TEST_F(AnimationTest, cross_fade_to_a_clip_already_playing_keeps_its_time) {
    Animation& a = wolf();
    a["rise"]->wrapMode = WrapMode::Loop;
    a.Play("rise");
    step(a, 3);
    a.CrossFade("rise", 0.25f);
    step(a, 1);
    EXPECT_NEAR(y(), 0.5f, 1e-5f);
}

TEST_F(AnimationTest, a_blend_of_one_turn_written_both_ways_is_that_turn) {
    // flip holds bend's end pose as the opposite quaternion: half of each is still the turn.
    loadOrFail(R"({"objects": [{"name": "Wolf", "components": [
        {"type": "ModelInstance", "model": "two_bone.glb"},
        {"type": "Animation", "playAutomatically": false, "clips": ["two_bone.glb#bend", "two_bone.glb#flip"]}]}]})");
    Animation& a = component<Animation>("Wolf");
    a["bend"]->wrapMode = WrapMode::ClampForever;
    a["flip"]->wrapMode = WrapMode::ClampForever;  // a pose: Once would end it at once
    a["bend"]->time = 1;
    a.Play("bend");
    a.CrossFade("flip", 2 * kFrame);
    step(a, 1);
    ASSERT_TRUE(a.IsPlaying("bend") && a.IsPlaying("flip"));
    Quat q = bone("Wolf", "Rig/lower/upper").localRotation();
    EXPECT_NEAR(std::abs(glm::dot(q, angleAxis(-90, kForward))), 1.0f, 1e-5f);
}

TEST_F(AnimationTest, the_default_clip_plays_automatically_when_enabled) {
    loadOrFail(R"({"objects": [{"name": "Wolf", "components": [
        {"type": "ModelInstance", "model": "two_bone.glb"},
        {"type": "Animation", "clip": "two_bone.glb#rise", "wrapMode": "Loop"}]}]})");
    Animation& a = component<Animation>("Wolf");
    EXPECT_TRUE(a.IsPlaying("rise"));
    EXPECT_EQ(a.GetClipCount(), 1);  // the default clip joins the clips
    frames(3);
    EXPECT_NEAR(y(), 3 * kFrame, 1e-5f);
}

TEST_F(AnimationTest, a_default_clip_that_fades_in_starts_from_the_pose_the_bones_hold) {
    loadOrFail(R"({"objects": [{"name": "Wolf", "components": [
        {"type": "ModelInstance", "model": "two_bone.glb"},
        {"type": "Animation", "clip": "two_bone.glb#hold", "fadeIn": 0.5}]}]})");
    // Posed before the clip's first frame, as a copied pose is.
    bone("Wolf", "Rig/lower").setLocalPosition(Vec3(0, 1, 0));
    frames(1);
    EXPECT_NEAR(y(), 1 + (5 - 1) * kFrame / 0.5f, 1e-4f) << "a quarter of the way to hold's 5";
    frames(3);
    EXPECT_NEAR(y(), 5, 1e-4f) << "all the way once the fade is over";
}

// --- events -----------------------------------------------------------------------------------

struct EventCase {
    WrapMode mode;
    float speed;
    float eventTime;  // seconds of rise (1 s long)
    int frames;
    std::vector<int> firedOnFrames;
};

class AnimationEvents : public AnimationTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(AnimationEvents, fire_once_each_time_the_clip_passes_their_time) {
    const EventCase& c = GetParam();
    Animation& a = wolf(R"(, "events": [{"clip": "two_bone.glb#rise", "time": )" + std::to_string(c.eventTime) +
                        R"(, "call": [{"target": "Wolf:Probe", "method": "Ping"}]}])");
    a["rise"]->wrapMode = c.mode;
    a["rise"]->speed = c.speed;
    a.Play("rise");
    std::vector<int> fired;
    for (int frame = 1; frame <= c.frames; ++frame) {
        std::size_t before = test::journalOf("Ping").size();
        a.evaluate(kFrame);
        for (std::size_t n = test::journalOf("Ping").size(); n > before; --n) fired.push_back(frame);
    }
    EXPECT_EQ(fired, c.firedOnFrames);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AnimationEvents,
    ::testing::Values(
        // 0.25 s into rise: frame 2, and once a pass after; on the way back of a
        // ping-pong at 1.75 s of play: frame 14.
        EventCase{WrapMode::Once, 1, 0.25f, 16, {2}}, EventCase{WrapMode::Loop, 1, 0.25f, 20, {2, 10, 18}},
        EventCase{WrapMode::PingPong, 1, 0.25f, 20, {2, 14, 18}},
        EventCase{WrapMode::ClampForever, 1, 0.25f, 20, {2}},
        // At 0.15 s a frame, ping-pong's turns fall inside frames 7 (1.05 s) and 14 (2.1 s):
        // an event on a turning point fires once there, not once each way.
        EventCase{WrapMode::PingPong, 1.2f, 1.0f, 16, {7}}, EventCase{WrapMode::PingPong, 1.2f, 0.0f, 16, {1, 14}}));

TEST_F(AnimationTest, an_event_at_the_end_fires_as_the_clip_ends_and_may_play_it_again) {
    Animation& a = wolf(R"(, "events": [{"clip": "two_bone.glb#rise", "atEnd": true,
                                         "call": [{"target": "Wolf:Probe", "method": "Say", "arg": "end"}]}])");
    int replays = 0;
    test::on("Say end Wolf", [&](test::Probe&) {
        EXPECT_FALSE(a.IsPlaying("rise"));  // a once clip has stopped by then
        if (++replays < 2) a.Play("rise");
    });
    a.Play("rise");
    step(a, 7);
    EXPECT_THAT(test::journalOf("Say"), IsEmpty());
    step(a, 1);
    EXPECT_THAT(test::journalOf("Say"), ElementsAre("Say end Wolf"));
    step(a, 12);
    EXPECT_THAT(test::journalOf("Say"), ElementsAre("Say end Wolf", "Say end Wolf"));
}

TEST_F(AnimationTest, an_event_on_a_clip_the_player_lacks_is_a_load_error) {
    std::string error = load(R"({"objects": [{"name": "Wolf", "components": [
        {"type": "Animation", "clips": ["two_bone.glb#rise"],
         "events": [{"clip": "two_bone.glb#bend", "time": 0.5, "call": []}]}]}]})");
    EXPECT_THAT(error, HasSubstr("component \"Animation\" field \"events\": events[0]: clip \"two_bone.glb#bend\" is not one of the player's clips"));
}

// --- a clip moving a plain object -------------------------------------------------------------

TEST_F(AnimationTest, the_cut_scene_camera_flies_its_clip_and_calls_its_operation_at_the_end) {
    // The clip's root node "." is the animated object itself: no model instance needed.
    loadOrFail(R"({"objects": [{"name": "CutsceneCam", "position": [50, 50, 50], "components": [
        {"type": "Animation", "clip": "camera_path.glb#fly",
         "events": [{"clip": "camera_path.glb#fly", "atEnd": true,
                     "call": [{"target": "CutsceneCam:Probe", "method": "Ping"}]}]},
        {"type": "Probe"}]}]})");
    GameObject& cam = object("CutsceneCam");
    test::on("Ping CutsceneCam", [&](test::Probe&) { cam.SetActive(false); });  // as cameraanim does
    frames(8);
    Transform& t = cam.transform();
    EXPECT_NEAR(t.position().z, 5.0f, 1e-5f);
    EXPECT_NEAR(t.position().y, 2.0f, 1e-5f);
    EXPECT_THAT(test::journalOf("Ping"), IsEmpty());
    frames(8);  // 2 s: the end
    EXPECT_NEAR(t.position().z, 10.0f, 1e-5f);
    // A quarter turn about glTF's +Y is a quarter the other way in our left-handed space.
    EXPECT_NEAR(std::abs(glm::dot(t.rotation(), angleAxis(-90, kUp))), 1.0f, 1e-5f);
    EXPECT_THAT(test::journalOf("Ping"), ElementsAre("Ping CutsceneCam"));
    EXPECT_FALSE(cam.activeSelf());
    frames(10);
    EXPECT_THAT(test::journalOf("Ping"), ElementsAre("Ping CutsceneCam"));
}

}  // namespace
}  // namespace hound::animtest
