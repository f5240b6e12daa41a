// The Animator: parameters by name and id, damping, transitions with triggers,
// exit times and cross-fades, transitions from any state, blends, events, and
// controllers with faults.
#include <gmock/gmock.h>

#include <cctype>

#include "AnimTest.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/scene/LoadError.h"

namespace hound::animtest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The states of the dog's controller below: hold (y 5, 2 s, loops), rise (y = t, 1 s).
const char* kDog = R"({
  "model": "two_bone.glb",
  "parameters": [
    {"name": "magnitude", "type": "float"},
    {"name": "isSleeping", "type": "bool"},
    {"name": "Attack", "type": "trigger"},
    {"name": "hit", "type": "trigger"},
    {"name": "level", "type": "int", "default": 2}
  ],
  "entry": "Hold",
  "states": [
    {"name": "Hold", "clip": "hold", "loop": true},
    {"name": "Rise", "clip": "rise"},
    {"name": "Sleep", "clip": "idle", "loop": true},
    {"name": "Hit", "clip": "bend"},
    {"name": "Move", "blend": {"parameter": "magnitude",
                               "motions": [{"clip": "hold", "threshold": 0}, {"clip": "rise", "threshold": 1}]},
     "loop": true}
  ],
  "transitions": [
    {"from": "Hold", "to": "Rise", "conditions": [{"parameter": "Attack"}], "duration": 0.5},
    {"from": "Rise", "to": "Hold", "exitTime": 1},
    {"from": "Hold", "to": "Sleep", "conditions": [{"parameter": "isSleeping", "value": true}]},
    {"from": "Sleep", "to": "Hold", "exitTime": 0.5, "conditions": [{"parameter": "isSleeping", "value": false}]},
    {"from": "Any State", "to": "Hit", "conditions": [{"parameter": "hit"}], "duration": 0.25},
    {"from": "Hit", "to": "Hold", "exitTime": 1},
    {"from": "Hold", "to": "Move", "conditions": [{"parameter": "magnitude", "greater": 0.1},
                                                  {"parameter": "level", "equals": 2}]}
  ]
})";

// Most tests here drive one Animator by calling evaluate() themselves, so the pose moves by
// exactly 1/8 s a step and the engine's frame loop stays out of it. The ones that call frames()
// are about that loop, or look at the system through it.
class AnimatorTest : public AnimTest {
protected:
    Animator& dog() { return dogWith(kDog); }
    // Takes whole frames one by one rather than a single long evaluate(), because transitions,
    // fades and events are decided per evaluation: four steps give four chances to start or end a
    // fade, one step of 0.5 s would give one.
    void step(Animator& a, int frames) {
        for (int i = 0; i < frames; ++i) a.evaluate(kFrame);
    }
    // Gives back whole lines, prefix included, in the order logged. It does not look at when a
    // line was logged, so checks with IsEmpty or ElementsAre also fail on an unexpected warning
    // from loading the scene.
    std::vector<std::string> warnings() {
        std::vector<std::string> out;
        for (const std::string& line : engine().log.lines())
            if (line.starts_with("warning: ")) out.push_back(line);
        return out;
    }
};

// --- parameters ----------------------------------------------------------------------------

TEST(AnimatorHash, is_32_bit_FNV_1a_as_a_signed_int) {
    struct Case {
        const char* name;
        std::uint32_t hash;
    };
    // All three hashes have the top bit set, so as signed ints they are negative: the empty string
    // gives 0x811c9dc5, which is -2128831035. A hash that was clipped or made positive would fail
    // here.
    for (Case c : {Case{"", 0x811c9dc5u}, Case{"a", 0xe40c292cu}, Case{"foobar", 0xbf9cf968u}})
        EXPECT_EQ(Animator::StringToHash(c.name), static_cast<int>(c.hash)) << c.name;
    // Being a static_assert, this also requires StringToHash to be usable in constant expressions;
    // it fails to compile otherwise. The two names differ in case alone, so ids are
    // case-sensitive.
    static_assert(Animator::StringToHash("magnitude") != Animator::StringToHash("Magnitude"));
}

// Writes by name are read back by id and the other way round, for both directions of the float. A
// trigger is read through GetBool: true while it is set and not yet consumed or reset.
TEST_F(AnimatorTest, parameters_are_the_same_by_name_and_by_id) {
    Animator& a = dog();
    const int magnitude = Animator::StringToHash("magnitude");
    a.SetFloat("magnitude", 0.7f);
    EXPECT_FLOAT_EQ(a.GetFloat(magnitude), 0.7f);
    a.SetFloat(magnitude, 0.2f);
    EXPECT_FLOAT_EQ(a.GetFloat("magnitude"), 0.2f);
    EXPECT_EQ(a.GetInteger("level"), 2);  // the controller's default
    a.SetInteger(Animator::StringToHash("level"), 9);
    EXPECT_EQ(a.GetInteger("level"), 9);
    a.SetBool("isSleeping", true);
    EXPECT_TRUE(a.GetBool(Animator::StringToHash("isSleeping")));
    a.SetTrigger(Animator::StringToHash("Attack"));
    EXPECT_TRUE(a.GetBool("Attack"));
    a.ResetTrigger("Attack");
    EXPECT_FALSE(a.GetBool("Attack"));
    EXPECT_TRUE(a.HasParameter(magnitude));
    EXPECT_FALSE(a.HasParameter(Animator::StringToHash("speed")));
    // Asking HasParameter about an unknown id must stay silent, unlike getting or setting one with
    // the wrong name or type.
    EXPECT_THAT(warnings(), IsEmpty());
}

// Three faulty calls make two warnings: the second SetFloat on "speed" repeats the first fault and
// is not logged again. The bool written to "magnitude" is dropped, which leaves the float at its
// starting 0. An unknown name is reported by its id, a mistyped one by its name.
TEST_F(AnimatorTest, an_unknown_or_mistyped_parameter_warns_once_and_changes_nothing) {
    Animator& a = dog();
    a.SetFloat("speed", 1);
    a.SetFloat("speed", 2);
    a.SetBool("magnitude", true);
    EXPECT_FLOAT_EQ(a.GetFloat("magnitude"), 0.0f);
    EXPECT_THAT(warnings(), ElementsAre(HasSubstr("Animator on \"Dog\": no float parameter with id"),
                                        "warning: Animator on \"Dog\": parameter \"magnitude\" is a float, not a bool parameter"));
}

// In figures: the divisor is 1 + 2.5 + 3 + 3.671875 = 10.171875, so k is about 0.0983 and the
// first step takes the value from 0 to about 0.656.
TEST_F(AnimatorTest, damped_floats_ease_toward_the_value) {
    Animator& a = dog();
    // One step of 1/8 s with 0.1 s of damping, worked by hand: w = 20, x = 2.5,
    // k = 1 / (1 + 2.5 + 0.48 * 6.25 + 0.235 * 15.625), value = 1 - 3.5 k.
    const double k = 1.0 / (1 + 2.5 + 0.48 * 6.25 + 0.235 * 15.625);
    a.SetFloat("magnitude", 1, 0.1f, kFrame);
    EXPECT_NEAR(a.GetFloat("magnitude"), 1 - 3.5 * k, 1e-5);
    float last = a.GetFloat("magnitude");
    // The damping keeps its own speed between calls, so it could swing past the target; the bounds
    // require a steady rise that stops at 1. The 20 further steps are 2.5 s, or 25 times the
    // damping time.
    for (int i = 0; i < 20; ++i) {
        a.SetFloat("magnitude", 1, 0.1f, kFrame);
        EXPECT_GE(a.GetFloat("magnitude"), last);
        EXPECT_LE(a.GetFloat("magnitude"), 1.0f);
        last = a.GetFloat("magnitude");
    }
    EXPECT_NEAR(last, 1.0f, 1e-3f);
    a.SetFloat("magnitude", 0, 0, kFrame);  // no damping: at once
    EXPECT_NEAR(a.GetFloat("magnitude"), 0.0f, 1e-6f);
}

// --- transitions ------------------------------------------------------------------------------

TEST_F(AnimatorTest, starts_in_the_entry_state) {
    Animator& a = dog();
    step(a, 1);
    EXPECT_EQ(a.currentStateName(), "Hold");
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo().IsName("Hold"));
    EXPECT_FLOAT_EQ(lowerY(), 5.0f);
}

// The frame that takes the trigger starts the fade at weight 0, so the pose is still Hold's 5.
// Until the fade ends, Hold remains the current state and Rise is reported as the next one.
TEST_F(AnimatorTest, a_trigger_starts_its_transition_and_is_consumed_by_it) {
    Animator& a = dog();
    step(a, 1);
    a.SetTrigger("Attack");
    step(a, 1);
    EXPECT_FALSE(a.GetBool("Attack"));
    EXPECT_TRUE(a.IsInTransition());
    EXPECT_EQ(a.currentStateName(), "Hold");
    EXPECT_TRUE(a.GetNextAnimatorStateInfo().IsName("Rise"));
    EXPECT_FLOAT_EQ(lowerY(), 5.0f);  // the fade starts from all of Hold
}

TEST_F(AnimatorTest, a_cross_fade_blends_in_proportion_to_the_time_faded) {
    Animator& a = dog();
    a.SetTrigger("Attack");
    // This step starts the fade without moving it, which is why the loop counts from the following
    // frame. Frame 1 then has t = 0.125 and w = 0.25, so y = 3.75 + 0.03125 = 3.78125.
    step(a, 1);
    // Each frame Rise is 1/8 s further (y = t) and its weight t / 0.5.
    for (int frame = 1; frame <= 3; ++frame) {
        step(a, 1);
        float t = frame * kFrame, w = t / 0.5f;
        EXPECT_NEAR(lowerY(), 5 * (1 - w) + t * w, 1e-5f) << "frame " << frame;
        EXPECT_TRUE(a.IsInTransition());
    }
    // The fourth frame after the start brings the weight to 1. Rise's clock ran during the fade,
    // so it becomes the current state at 0.5 s, not at its beginning.
    step(a, 1);
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_EQ(a.currentStateName(), "Rise");
    EXPECT_NEAR(lowerY(), 0.5f, 1e-5f);
}

TEST_F(AnimatorTest, a_reset_trigger_starts_nothing) {
    Animator& a = dog();
    a.SetTrigger("Attack");
    a.ResetTrigger("Attack");
    step(a, 4);
    EXPECT_EQ(a.currentStateName(), "Hold");
    EXPECT_FALSE(a.IsInTransition());
}

// A trigger stays set until a transition takes it. Sleep has no transition on Attack, so the
// trigger outlives that state and fires from Hold later.
TEST_F(AnimatorTest, a_trigger_no_transition_of_the_state_uses_waits_until_one_does) {
    Animator& a = dog();
    a.SetBool("isSleeping", true);
    step(a, 1);
    ASSERT_EQ(a.currentStateName(), "Sleep");
    a.SetTrigger("Attack");
    step(a, 3);
    EXPECT_TRUE(a.GetBool("Attack"));  // Sleep has no use for it
    a.SetBool("isSleeping", false);
    // Eight frames are a full second, one pass of Sleep's clock, so the exit time is met wherever
    // the pass stood. The last check accepts both a running fade into Rise and a finished one, to
    // stay clear of the exact frame.
    step(a, 8);  // Sleep leaves at its exit time, then Hold takes the trigger
    EXPECT_FALSE(a.GetBool("Attack"));
    EXPECT_TRUE(a.GetNextAnimatorStateInfo().IsName("Rise") || a.currentStateName() == "Rise");
}

TEST_F(AnimatorTest, an_exit_time_lets_a_state_finish_first) {
    Animator& a = dog();
    a.Play("Rise");
    // Rise is 1 s: at 7/8 of it still there, at its end back to Hold.
    for (int frame = 1; frame <= 7; ++frame) {
        step(a, 1);
        EXPECT_EQ(a.currentStateName(), "Rise") << "frame " << frame;
    }
    step(a, 1);
    EXPECT_EQ(a.currentStateName(), "Hold");
    EXPECT_FALSE(a.IsInTransition());  // no duration: at once
    EXPECT_FLOAT_EQ(lowerY(), 5.0f);
}

// The bool is set first to hold Sleep past frame 4, where the clock reads 0.5. Once that moment
// has gone by, clearing the bool is not enough: the exit time has to be crossed again, at 1.5 on
// frame 12. Frames 6 to 11 run from 0.75 to 1.375.
TEST_F(AnimatorTest, a_looping_state_leaves_at_its_exit_time_of_a_pass) {
    Animator& a = dog();
    a.SetBool("isSleeping", true);
    a.Play("Sleep");  // a pose: a 1 s clock; leaves at 0.5 of a pass once isSleeping is false
    step(a, 5);       // 0.625: this pass's exit time is behind
    a.SetBool("isSleeping", false);
    for (int frame = 6; frame <= 11; ++frame) {
        step(a, 1);
        EXPECT_EQ(a.currentStateName(), "Sleep") << "frame " << frame;
    }
    step(a, 1);  // 1.5
    EXPECT_EQ(a.currentStateName(), "Hold");
}

// The magnitude of 0.5 meets its own condition (above 0.1) from the start, so level is what holds
// the transition back. Setting it to 2 lets Hold go to Move on the next frame, with no fade.
TEST_F(AnimatorTest, conditions_all_have_to_hold) {
    Animator& a = dog();
    a.SetInteger("level", 3);
    a.SetFloat("magnitude", 0.5f);
    step(a, 2);
    EXPECT_EQ(a.currentStateName(), "Hold");
    a.SetInteger("level", 2);
    step(a, 1);
    EXPECT_EQ(a.currentStateName(), "Move");
}

// The first step starts the fade and two more bring it to weight 0.5, with Rise at 0.25 s, so the
// held height is 2.5 + 0.125 = 2.625.
TEST_F(AnimatorTest, a_transition_from_any_state_interrupts_even_a_cross_fade) {
    Animator& a = dog();
    a.SetTrigger("Attack");
    step(a, 3);  // halfway from Hold into Rise
    ASSERT_TRUE(a.IsInTransition());
    float held = lowerY();
    a.SetTrigger("hit");
    // The interrupted mix is frozen and becomes the side that fades out; neither Hold nor Rise
    // advances any more. The new fade lasts 0.25 s, two frames, so the height goes 2.625, 1.3125,
    // 0.
    step(a, 1);
    EXPECT_FALSE(a.GetBool("hit"));
    EXPECT_TRUE(a.GetNextAnimatorStateInfo().IsName("Hit"));
    // Hit moves lower by steps of x only; its y comes from the held pose fading out.
    EXPECT_NEAR(lowerY(), held, 1e-5f);
    step(a, 1);
    EXPECT_NEAR(lowerY(), held * 0.5f, 1e-5f);
    step(a, 1);
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_EQ(a.currentStateName(), "Hit");
    EXPECT_NEAR(lowerY(), 0.0f, 1e-5f);
}

TEST_F(AnimatorTest, a_cross_fade_runs_to_its_end_before_the_state_entered_may_be_left) {
    // This controller names no entry, so it starts in A, the first state listed. The 0.5 s fade
    // starts on the first step, and the three steps after "next" is set bring it to weight 0.75,
    // with that trigger still waiting.
    Animator& a = dogWith(R"({"model": "two_bone.glb",
        "parameters": [{"name": "go", "type": "trigger"}, {"name": "next", "type": "trigger"}],
        "states": [{"name": "A", "clip": "hold", "loop": true}, {"name": "B", "clip": "rise", "loop": true},
                   {"name": "C", "clip": "idle"}],
        "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "go"}], "duration": 0.5},
                        {"from": "B", "to": "C", "conditions": [{"parameter": "next"}]}]})");
    a.SetTrigger("go");
    step(a, 1);
    a.SetTrigger("next");
    step(a, 3);
    EXPECT_TRUE(a.IsInTransition());
    EXPECT_TRUE(a.GetNextAnimatorStateInfo().IsName("B"));
    EXPECT_TRUE(a.GetBool("next"));
    // Two things happen in this one evaluation: the weight reaches 1, making B current, and B's
    // own transition to C is then tested and taken. As it has no duration, C is current at once.
    step(a, 1);  // the fade ends, and B is left at once
    EXPECT_EQ(a.currentStateName(), "C");
}

// A restart would put the clock back to 0 or begin a fade. Instead it runs on through the third
// frame to 0.375 of the 1 s clip, and the trigger is left unconsumed.
TEST_F(AnimatorTest, a_transition_from_any_state_does_not_restart_its_own_state) {
    Animator& a = dog();
    a.Play("Hit");
    step(a, 2);
    a.SetTrigger("hit");
    step(a, 1);
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo().normalizedTime, 3 * kFrame);
    EXPECT_TRUE(a.GetBool("hit"));  // kept for when the state is left
}

TEST_F(AnimatorTest, play_and_cross_fade_by_state_name) {
    Animator& a = dog();
    // The second argument is a normalized start time: half of Rise's 1 s, plus one frame, gives
    // 0.625.
    a.Play("Rise", 0.5f);
    step(a, 1);
    EXPECT_NEAR(lowerY(), 0.625f, 1e-5f);
    // A fade asked for in code counts the next frame's time at once, unlike one started by a
    // transition, whose first frame has weight 0. So one step of 0.125 s in 0.25 s gives weight
    // 0.5, with Rise now at 0.75: y = 0.375 + 2.5 = 2.875.
    a.CrossFade("Hold", 0.25f);
    step(a, 1);
    EXPECT_NEAR(lowerY(), 0.75f * 0.5f + 5 * 0.5f, 1e-5f);
    a.Play("Jump");
    EXPECT_THAT(warnings(), ElementsAre(HasSubstr("no state \"Jump\"")));
}

// At 0.25 between the thresholds 0 and 1, hold weighs 0.75 and rise 0.25. One frame is 0.125 /
// 1.75, about 0.0714 of a pass, so y is about 3.75 + 0.018 = 3.768.
TEST_F(AnimatorTest, a_blend_mixes_its_motions_by_the_parameter) {
    Animator& a = dog();
    a.SetFloat("magnitude", 0.25f);
    a.Play("Move");
    step(a, 1);
    // Both motions keep step by normalized time over the blended length 0.75 * 2 + 0.25 * 1.
    float normalized = kFrame / 1.75f;
    EXPECT_NEAR(lowerY(), 0.75f * 5 + 0.25f * normalized * 1.0f, 1e-5f);
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo().length, 1.75f, 1e-6f);
    a.SetFloat("magnitude", 2);  // past the last threshold: all of it
    step(a, 1);
    // Changing the parameter alters the length but keeps the normalized time, which goes on from
    // where the mix left it. Its fraction equals rise's height because that clip is 1 s long and y
    // = t.
    float n = a.GetCurrentAnimatorStateInfo().normalizedTime;
    EXPECT_NEAR(lowerY(), n - std::floor(n), 1e-5f);  // rise alone, 1 s a pass
}

// Doubled speed makes two frames count as 0.5 s. At speed 0 evaluation still runs, but the clock
// stands still and the same pose is written.
TEST_F(AnimatorTest, speed_scales_the_clock) {
    Animator& a = dog();
    a.speed = 2;
    a.Play("Rise");
    step(a, 2);
    EXPECT_NEAR(lowerY(), 0.5f, 1e-5f);
    a.speed = 0;
    step(a, 2);
    EXPECT_NEAR(lowerY(), 0.5f, 1e-5f);
}

// --- events ---------------------------------------------------------------------------------

struct EventCase {
    // Becomes the test's name, with spaces turned into underscores.
    const char* name;
    const char* state;  // a state of kEvents
    int frames;         // of 1/8 s
    // Counted from 1. A frame appears once for each event fired in it, so a double firing shows as
    // a repeated number.
    std::vector<int> firedOnFrames;
};

// Step: at 0.5 s of hold (2 s, looping); Start: at 0 of rise (1 s, once); End: at 1 s of rise.
const char* kEvents = R"({
  "model": "two_bone.glb",
  "states": [
    {"name": "Loop", "clip": "hold", "loop": true, "events": [{"time": 0.5, "function": "Ping"}]},
    {"name": "Once", "clip": "rise", "events": [{"time": 0, "function": "Ping"}, {"time": 1, "function": "Ping"}]},
    {"name": "Wrap", "clip": "hold", "loop": true, "events": [{"time": 0, "function": "Ping"}]}
  ]
})";

class AnimatorEvents : public AnimatorTest, public ::testing::WithParamInterface<EventCase> {};

// The journal's growth during a single evaluate() tells how many events that frame fired; the
// inner loop notes the frame once for each. Frame n covers the time up to n / 8 s, so the event at
// 0.5 s belongs to frame 4.
TEST_P(AnimatorEvents, fire_once_per_pass_on_the_frame_that_passes_their_time) {
    const EventCase& c = GetParam();
    Animator& a = dogWith(kEvents);
    a.Play(c.state);
    std::vector<int> fired;
    for (int frame = 1; frame <= c.frames; ++frame) {
        std::size_t before = test::journalOf("Ping").size();
        a.evaluate(kFrame);
        for (std::size_t n = test::journalOf("Ping").size(); n > before; --n) fired.push_back(frame);
    }
    EXPECT_EQ(fired, c.firedOnFrames) << c.name;
}

// Times that fall exactly on a frame are the risky ones: they must count for one frame, not two.
// The "Wrap" case runs to frame 33 so that a second firing just after the wrap at 32 would be
// seen.
INSTANTIATE_TEST_SUITE_P(
    Passes, AnimatorEvents,
    ::testing::Values(
        // 0.5 s into each 2 s pass: frames 4, 20, 36.
        EventCase{"looping", "Loop", 40, {4, 20, 36}},
        // At the start on the first frame, at the end once, and never again while held.
        EventCase{"once", "Once", 20, {1, 8}},
        // At the start of every pass, the first one included: 0, 2, 4 s.
        EventCase{"at the wrap", "Wrap", 33, {1, 16, 32}}),
    [](const auto& info) {
        // GoogleTest accepts letters, digits and underscores in a parameterized test's name, so
        // "at the wrap" becomes "at_the_wrap".
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST_F(AnimatorTest, an_event_with_an_argument_calls_the_operation_with_it) {
    Animator& a = dogWith(R"({"model": "two_bone.glb", "states": [
        {"name": "Bark", "clip": "rise", "events": [{"time": 0.25, "function": "Say", "arg": "woof"},
                                                   {"time": 0.25, "function": "Count", "arg": 3}]}]})");
    // Two frames reach 0.25 s exactly, where both events lie: events at the same time all fire.
    // One carries a string argument, the other a number.
    step(a, 2);
    EXPECT_THAT(test::journalOf("Say"), ElementsAre("Say woof Dog"));
    EXPECT_THAT(test::journalOf("Count"), ElementsAre("Count 3 Dog"));
}

TEST_F(AnimatorTest, an_event_nobody_offers_warns_and_is_skipped) {
    Animator& a = dogWith(R"({"model": "two_bone.glb", "states": [
        {"name": "Bark", "clip": "rise", "events": [{"time": 0.25, "function": "Growl"}]}]})");
    // Runs two frames beyond the event, so a warning repeated on later frames would break the
    // single-element match.
    step(a, 4);
    EXPECT_THAT(warnings(), ElementsAre(HasSubstr("state \"Bark\": no behaviour of the object offers the event's operation \"Growl\"")));
}

TEST_F(AnimatorTest, a_clip_none_of_whose_nodes_is_there_warns_when_bound) {
    // The cut-scene camera's clip moves "." only, which is the object itself: it binds.
    // The dog's clips on an object without the dog's model find nothing.
    writeAsset("dog.json", kDog);
    // The scene is written out here because dogWith() would add the ModelInstance whose absence is
    // being tested. The controller itself still loads: its clips are checked against the model it
    // names, not against the object.
    loadOrFail(R"({"objects": [{"name": "Crate", "components": [{"type": "Animator", "controller": "dog.json"}]}]})");
    component<Animator>("Crate").evaluate(kFrame);
    EXPECT_THAT(warnings(), testing::Contains(HasSubstr("Animator on \"Crate\": clip \"two_bone.glb#hold\" moves nothing")));
}

// Uses frames() so that the engine's own loop advances the Animator. Two frames of 1/8 s on a 1 s
// clip are 0.25, which floating point holds exactly, so plain equality works.
TEST_F(AnimatorTest, the_state_dump_shows_each_animators_state) {
    Animator& a = dog();
    a.Play("Rise");
    frames(2);
    nlohmann::json out;
    engine().system<AnimationSystem>().dump(out);
    EXPECT_EQ(out["animators"]["Dog"]["state"], "Rise");
    EXPECT_EQ(out["animators"]["Dog"]["normalizedTime"], 0.25);
    EXPECT_EQ(out["animators"]["Dog"]["inTransition"], false);
}

// --- the frame ------------------------------------------------------------------------------------

TEST_F(AnimatorTest, poses_are_evaluated_after_update_and_before_late_update) {
    // The callbacks overwrite their variables every frame, so after two frames they hold frame 2's
    // values: 5 in Update, and 3.75 + 0.03125 = 3.78125 in LateUpdate. The starting -1 would show
    // a callback that did not run.
    dog().SetTrigger("Attack");  // Hold into Rise over 0.5 s
    float inUpdate = -1, inLateUpdate = -1;
    test::on("Update Dog", [&](test::Probe&) { inUpdate = lowerY(); });
    test::on("LateUpdate Dog", [&](test::Probe&) { inLateUpdate = lowerY(); });
    frames(2);
    // Frame 1 starts the fade; frame 2's Update still sees that pose, its LateUpdate the next.
    EXPECT_FLOAT_EQ(inUpdate, 5.0f);
    EXPECT_NEAR(inLateUpdate, 5 * 0.75f + kFrame * 0.25f, 1e-5f);
}

// With a time scale of 0 the frames still run, but no game time passes, so Rise stays at 0.25 s.
TEST_F(AnimatorTest, a_paused_game_holds_the_pose) {
    Animator& a = dog();
    a.Play("Rise");
    frames(2);
    float y = lowerY();
    engine().time.setTimeScale(0);
    frames(3);
    EXPECT_FLOAT_EQ(lowerY(), y);
}

TEST_F(AnimatorTest, a_disabled_animator_or_an_inactive_object_is_not_evaluated) {
    Animator& a = dog();
    a.Play("Rise");
    frames(1);
    float y = lowerY();
    a.setEnabled(false);
    frames(2);
    EXPECT_FLOAT_EQ(lowerY(), y);
    // No frame runs between enabling the Animator and switching the object off, so the next check
    // depends on the object's inactivity alone.
    a.setEnabled(true);
    object("Dog").SetActive(false);
    frames(2);
    EXPECT_FLOAT_EQ(lowerY(), y);
    object("Dog").SetActive(true);
    frames(1);
    EXPECT_GT(lowerY(), y);
}

// --- faulty controllers ---------------------------------------------------------------------------

struct BadController {
    const char* name;
    std::string json;
    // A leading part of the message is enough, as it is matched as a substring. The pointers refer
    // to string literals, so they stay valid when the cases are copied.
    const char* expected;  // after "bad.json: "
};

// Builds whole controllers from shared, sound pieces so that each case differs by its one fault.
// `head` ends with a comma and `states` does not, so whatever follows `states` must bring its own
// comma.
std::vector<BadController> badControllers() {
    const std::string head = R"("model": "two_bone.glb", "parameters": [{"name": "speed", "type": "float"},
                                 {"name": "go", "type": "trigger"}], )";
    const std::string states = R"("states": [{"name": "Idle", "clip": "hold"}, {"name": "Walk", "clip": "rise"}])";
    return {
        {"unknown state in a transition", "{" + head + states + R"(, "transitions": [{"from": "Idle", "to": "Jump", "conditions": [{"parameter": "go"}]}]})",
         "transitions[0] to: unknown state \"Jump\""},
        {"unknown entry", "{" + head + states + R"(, "entry": "Run"})", "entry: unknown state \"Run\""},
        {"unknown parameter", "{" + head + states + R"(, "transitions": [{"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Speed", "greater": 1}]}]})",
         "transitions[0] conditions[0] parameter: unknown parameter \"Speed\""},
        {"missing clip", "{" + head + R"("states": [{"name": "Idle", "clip": "sleep"}]})",
         "states[0] \"Idle\" clip: model \"two_bone.glb\" has no clip \"sleep\" (clips: rise, hold, bend, wave, idle, flip)"},
        {"missing clip of another model", "{" + head + R"("states": [{"name": "Idle", "clip": "camera_path.glb#walk"}]})",
         "states[0] \"Idle\" clip: camera_path.glb: no clip \"walk\""},
        {"a clip of another model moving a bone this one lacks",
         "{" + head + R"("states": [{"name": "Idle", "clip": "quadruped40.glb#walk"}]})",
         "states[0] \"Idle\" clip: clip \"quadruped40.glb#walk\" moves \"root\", which \"two_bone.glb\" has no node for"},
        {"missing model", R"({"model": "cat.glb", "states": [{"name": "Idle", "clip": "hold"}]})", "model: missing model \"cat.glb\""},
        {"a float tested as a bool", "{" + head + states + R"(, "transitions": [{"from": "Idle", "to": "Walk", "conditions": [{"parameter": "speed", "value": true}]}]})",
         "transitions[0] conditions[0]: a float parameter is tested with \"greater\", \"less\""},
        {"a trigger with a test", "{" + head + states + R"(, "transitions": [{"from": "Idle", "to": "Walk", "conditions": [{"parameter": "go", "value": true}]}]})",
         "transitions[0] conditions[0]: a trigger is tested by naming it alone"},
        {"a blend on a trigger", "{" + head + R"("states": [{"name": "Move", "blend": {"parameter": "go", "motions": [{"clip": "hold", "threshold": 0}]}}]})",
         "states[0] \"Move\" blend parameter: a blend follows a float parameter"},
        {"unknown key", "{" + head + R"("states": [{"name": "Idle", "clips": "hold"}]})", "states[0] \"Idle\": unknown key \"clips\""},
        {"two states of one name", "{" + head + R"("states": [{"name": "Idle", "clip": "hold"}, {"name": "Idle", "clip": "rise"}]})",
         "states[1] \"Idle\": two states of that name"},
        {"negative speed", "{" + head + R"("states": [{"name": "Idle", "clip": "hold", "speed": -1}]})", "states[0] \"Idle\" speed: a state plays forward"},
        {"event past the clip", "{" + head + R"("states": [{"name": "Idle", "clip": "rise", "events": [{"time": 1.5, "function": "Ping"}]}]})",
         "states[0] \"Idle\" events[0] time: outside the clip"},
        {"a transition that can never happen", "{" + head + states + R"(, "transitions": [{"from": "Idle", "to": "Walk"}]})",
         "transitions[0]: a transition needs conditions or an exit time"},
        {"no states", R"({"model": "two_bone.glb", "states": []})", "states: a controller needs at least one state"},
        {"syntax", "{\"states\": [\n  {\"name\": }]}", "2:"},
    };
}

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure output
// in place of the struct's raw bytes.
void PrintTo(const BadController& bad, std::ostream* out) { *out << bad.name; }

class FaultyController : public AnimatorTest, public ::testing::WithParamInterface<BadController> {};

// Loads the controller straight from the assets, with no scene around it. FAIL() is reached if
// loading succeeds; an exception of another type is not caught here and fails the test as well.
TEST_P(FaultyController, is_a_load_error_naming_the_file_and_the_item) {
    const BadController& bad = GetParam();
    writeAsset("bad.json", bad.json);
    try {
        assets().load<AnimatorController>("bad.json");
        FAIL() << bad.name << ": loaded";
    } catch (const LoadError& e) {
        // A syntax error is reported as "bad.json:2:", file and line with no space, while other
        // faults read "bad.json: " and then the item. The leading '2' picks the form, so a new
        // case whose message starts with that digit would be matched wrongly.
        EXPECT_THAT(e.what(), HasSubstr(std::string("bad.json") + (bad.expected[0] == '2' ? ":" : ": ") + bad.expected))
            << bad.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Controllers, FaultyController, ::testing::ValuesIn(badControllers()), [](const auto& info) {
    std::string n = info.param.name;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

// The same fault met through a scene: the loader puts the object, component and field in front of
// the controller's own message, so both the place of use and the faulty file can be read from one
// line.
TEST_F(AnimatorTest, a_scene_whose_controller_is_faulty_fails_to_load_naming_the_field) {
    writeAsset("bad.json", R"({"model": "two_bone.glb", "states": [{"name": "Idle", "clip": "hold"}], "entry": "Run"})");
    std::string error = load(R"({"objects": [{"name": "Dog", "components": [{"type": "Animator", "controller": "bad.json"}]}]})");
    EXPECT_THAT(error, HasSubstr("object \"Dog\" component \"Animator\" field \"controller\": bad.json: entry: unknown state \"Run\""));
}

}  // namespace
}  // namespace hound::animtest
