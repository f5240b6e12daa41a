// Timed routines and delayed calls, in a running game at 60 frames a second.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace hound::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Routines of the tests write "<tag> <frame>" at each step.
void step(const std::string& tag) { note(tag + " " + std::to_string(engine().time.frameCount())); }

// Writes count + 1 entries, one a frame: count 2 started in frame 1 gives "A 1", "A 2", "A done
// 3". The tag is taken by value because a reference to the caller's temporary string would dangle
// after the first suspension.
Routine steps(std::string tag, int count) {
    for (int i = 0; i < count; ++i) {
        step(tag);
        co_await NextFrame{};
    }
    step(tag + " done");
}

Routine waitGame(std::string tag, float seconds) {
    step(tag + " begins");
    co_await WaitForSeconds{seconds};
    step(tag + " ends");
}

Routine waitReal(std::string tag, float seconds) {
    step(tag + " begins");
    co_await WaitForSecondsRealtime{seconds};
    step(tag + " ends");
}

Routine child(std::string tag) {
    step(tag + " child");
    co_await NextFrame{};
    step(tag + " child again");
}

// Awaiting a child runs its first step at once, and the parent goes on in the very frame the child
// finishes, so neither hand-over costs a frame.
Routine parent(std::string tag) {
    step(tag + " parent");
    co_await child(tag);
    step(tag + " parent again");
    co_await child(tag + "2");
    step(tag + " parent done");
}

// Switches its own object off while it is itself running, so the engine has to stop a routine that
// is still on the call stack. The wait that follows is where it ends.
Routine deactivatesItsObject(Probe& owner) {
    step("R");
    owner.gameObject().SetActive(false);
    co_await NextFrame{};
    step("R never");
}

class Routines : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        loadOrFail(R"({"objects": [{"name": "Dog", "components": [{"type": "Probe"}]},
                                   {"name": "Wolf", "components": [{"type": "Probe"}]}]})");
        // The tests therefore start in frame 1, which is the number their first entries carry,
        // with nothing in the journal from loading or from that frame.
        frames(1);
        journal().clear();
    }
    Probe& dog() { return component<Probe>("Dog"); }
    Probe& wolf() { return component<Probe>("Wolf"); }
    // The frame at which `entry` ("T ends") was written, or 0.
    std::uint64_t frameOf(const std::string& entry) {
        // The added space keeps "T ends" from matching a longer tag, and entry.size() + 1 skips it
        // to reach the number. A result of 0 cannot be a real frame, as frame 1 is over before a
        // test begins.
        for (const std::string& e : journal())
            if (e.starts_with(entry + " ")) return std::stoull(e.substr(entry.size() + 1));
        return 0;
    }
};

TEST_F(Routines, the_first_step_runs_inside_start_coroutine) {
    dog().StartCoroutine(steps("A", 2));
    EXPECT_THAT(journal(), ElementsAre("A 1"));
    frames(2);
    EXPECT_THAT(journalOf("A"), ElementsAre("A 1", "A 2", "A done 3"));
    // A routine that has run to its end leaves the pool without being stopped.
    EXPECT_EQ(engine().routines.runningCount(), 0u);
}

TEST_F(Routines, resume_after_update_and_before_late_update) {
    dog().StartCoroutine(steps("A", 1));
    journal().clear();
    frames(1);
    // The exact list fixes the order within a frame: fixed step, Update, routines, LateUpdate.
    // Frame 2 ends at 2/60 s, so the step due at 0.02 falls into it.
    EXPECT_THAT(journal(), ElementsAre("FixedUpdate Dog", "FixedUpdate Wolf", "Update Dog", "Update Wolf", "A done 2",
                                       "LateUpdate Dog", "LateUpdate Wolf"));
}

struct WaitCase {
    const char* name;
    bool realtime;
    float seconds;
    float timeScale;
    int frames;  // after the frame of the call; 0: never
};

std::ostream& operator<<(std::ostream& out, const WaitCase& c) { return out << c.name; }

class Waits : public Routines, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(Waits, end_on_the_first_frame_at_which_their_clock_has_advanced_enough) {
    const WaitCase& c = GetParam();
    // Set before the routine starts, so the whole wait runs at this scale.
    engine().time.setTimeScale(c.timeScale);
    std::uint64_t called = engine().time.frameCount();
    dog().StartCoroutine(c.realtime ? waitReal("T", c.seconds) : waitGame("T", c.seconds));
    // For a wait that must not end, 600 frames let ten real seconds go by.
    frames(c.frames == 0 ? 600 : c.frames);
    if (c.frames == 0) {
        EXPECT_EQ(frameOf("T ends"), 0u) << "a wait on the game clock stands still at time scale 0";
    } else {
        EXPECT_EQ(frameOf("T ends"), called + static_cast<std::uint64_t>(c.frames));
    }
}

// The frames are seconds * 60 / scale on the game clock and seconds * 60 on the real one: 1 s at
// scale 0.5 takes 120, or 60 in real time. 0.3f is a little above 0.3, yet the wait must end after
// 18 frames and not 19. A wait of zero still lasts until the next frame.
INSTANTIATE_TEST_SUITE_P(
    Clocks, Waits,
    ::testing::Values(WaitCase{"game_1s", false, 1, 1, 60}, WaitCase{"game_tenth", false, 0.1f, 1, 6},
                      WaitCase{"game_0_3s", false, 0.3f, 1, 18}, WaitCase{"game_zero", false, 0, 1, 1},
                      WaitCase{"game_half_speed", false, 1, 0.5f, 120}, WaitCase{"game_double_speed", false, 1, 2, 30},
                      WaitCase{"game_stopped", false, 1, 0, 0}, WaitCase{"real_5s", true, 5, 1, 300},
                      WaitCase{"real_tenth", true, 0.1f, 1, 6}, WaitCase{"real_half_speed", true, 1, 0.5f, 60},
                      WaitCase{"real_stopped_game", true, 2, 0, 120}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Routines, nested_routines_run_as_part_of_their_parent) {
    dog().StartCoroutine(parent("P"));
    frames(3);
    EXPECT_THAT(journalOf("P"), ElementsAre("P parent 1", "P child 1", "P child again 2", "P parent again 2",
                                       "P2 child 2", "P2 child again 3", "P parent done 3"));
}

TEST_F(Routines, resume_in_the_order_they_were_started) {
    dog().StartCoroutine(steps("A", 3));
    wolf().StartCoroutine(steps("B", 3));
    dog().StartCoroutine(steps("C", 3));
    journal().clear();
    frames(1);
    std::vector<std::string> order;
    // Only the routines' entries end in the frame number, so this drops the Update lines. A and C
    // share a behaviour with B's between them, which shows that the order goes by start and not by
    // owner.
    for (const std::string& e : journal())
        if (e.ends_with(" 2")) order.push_back(e);
    EXPECT_THAT(order, ElementsAre("A 2", "B 2", "C 2"));
}

TEST_F(Routines, one_started_after_another_was_stopped_still_runs_after_the_older_ones) {
    RoutineId a = dog().StartCoroutine(steps("A", 5));
    wolf().StartCoroutine(steps("B", 5));
    frames(1);
    // A's place in the pool is free again, and C takes it.
    dog().StopCoroutine(a);
    dog().StartCoroutine(steps("C", 5));
    // Drops "C 2", which C wrote on starting. In the next frame B must still come before C, so
    // resuming cannot simply follow the places in the pool.
    journal().clear();
    frames(1);
    EXPECT_THAT(journal(), ElementsAre("FixedUpdate Dog", "FixedUpdate Wolf", "Update Dog", "Update Wolf", "B 3", "C 3",
                                       "LateUpdate Dog", "LateUpdate Wolf"));
    EXPECT_EQ(engine().routines.runningCount(), 2u);
}

TEST_F(Routines, stopping_and_restarting_every_frame_keeps_one_routine) {
    RoutineId id = dog().StartCoroutine(steps("A", 1000));
    for (int i = 0; i < 20; ++i) {
        // Stopping frees the old routine before the new one starts, so twenty rounds must not
        // leave stopped ones behind in either count.
        dog().StopCoroutine(id);
        id = dog().StartCoroutine(steps("A", 1000));
        frames(1);
    }
    EXPECT_EQ(engine().routines.runningCount(), 1u);
    EXPECT_EQ(dog().routineCount(), 1);
}

TEST_F(Routines, stop_by_id_or_all_of_a_behaviour) {
    RoutineId a = dog().StartCoroutine(steps("A", 10));
    dog().StartCoroutine(steps("B", 10));
    wolf().StartCoroutine(steps("W", 10));
    dog().StopCoroutine(a);
    dog().StopCoroutine(a);  // a stale id does nothing
    frames(1);
    // B has run in frames 1 and 2 and loses frame 3; W belongs to the other behaviour and goes on.
    dog().StopAllCoroutines();
    frames(1);
    EXPECT_THAT(journalOf("A"), ElementsAre("A 1"));
    EXPECT_THAT(journalOf("B"), ElementsAre("B 1", "B 2"));
    EXPECT_THAT(journalOf("W"), ElementsAre("W 1", "W 2", "W 3"));
}

TEST_F(Routines, deactivating_the_object_stops_its_routines_for_good) {
    dog().StartCoroutine(steps("A", 10));
    frames(1);
    // Off and on again with no frame between: the routines end at the moment of deactivation, so
    // switching the object back on does not revive them.
    object("Dog").SetActive(false);
    object("Dog").SetActive(true);
    frames(3);
    EXPECT_THAT(journalOf("A"), ElementsAre("A 1", "A 2"));
    EXPECT_EQ(dog().routineCount(), 0);
}

TEST_F(Routines, a_routine_that_deactivates_its_own_object_ends_at_that_step) {
    dog().StartCoroutine(deactivatesItsObject(dog()));
    // The first step ran inside StartCoroutine, so the object is off by now. Switching it on again
    // makes sure that "R never" is missing because the routine ended, not because the object is
    // inactive.
    object("Dog").SetActive(true);
    frames(2);
    EXPECT_THAT(journalOf("R"), ElementsAre("R 1"));
}

TEST_F(Routines, destroying_the_object_stops_its_routines) {
    wolf().StartCoroutine(steps("W", 10));
    Destroy(&object("Wolf"));
    frames(3);
    // The frame of the call still runs it; the end of that frame takes the object.
    EXPECT_THAT(journalOf("W"), ElementsAre("W 1", "W 2"));
    EXPECT_EQ(engine().routines.runningCount(), 0u);
}

TEST_F(Routines, disabling_the_behaviour_does_not_stop_them) {
    dog().StartCoroutine(steps("A", 2));
    // Unlike deactivating the object, this leaves its routines running to their end.
    dog().setEnabled(false);
    frames(2);
    EXPECT_THAT(journalOf("A"), ElementsAre("A 1", "A 2", "A done 3"));
}

TEST_F(Routines, an_inactive_object_starts_none_and_says_so) {
    Probe& dogProbe = dog();
    object("Dog").SetActive(false);
    // Refused before the first step: the id tests false and the journal stays empty.
    RoutineId id = dogProbe.StartCoroutine(steps("A", 2));
    EXPECT_FALSE(id);
    EXPECT_THAT(journalOf("A"), IsEmpty());
    // An ASSERT, because back() on an empty list is undefined.
    ASSERT_FALSE(engine().log.lines().empty());
    EXPECT_THAT(engine().log.lines().back(), HasSubstr("warning: routine not started: \"Dog\" is inactive"));
}

TEST_F(Routines, a_routine_started_by_a_routine_waits_for_the_next_frame) {
    // Runs inside Say, so Inner starts while the routines of frame 2 are being resumed. It takes
    // its first step at once, but its next only in frame 3.
    on("Say go Dog", [&](Probe& p) { p.StartCoroutine(steps("Inner", 1)); });
    struct Starter {
        // The Probe is a parameter, which the coroutine keeps across its waits. A lambda's
        // captures would live in the lambda object and could be gone by then.
        static Routine run(Probe& p) {
            co_await NextFrame{};
            p.Say("go");
            step("Outer");
        }
    };
    dog().StartCoroutine(Starter::run(dog()));
    frames(2);
    EXPECT_THAT(journal(), testing::IsSupersetOf({"Inner 2", "Outer 2", "Inner done 3"}));
}

// --- delayed calls ------------------------------------------------------------------------

class DelayedCalls : public Routines {};

TEST_F(DelayedCalls, run_after_the_delay_in_game_seconds_at_the_routine_stage) {
    std::uint64_t called = engine().time.frameCount();
    dog().Invoke("Ping", 0.5f);
    EXPECT_TRUE(dog().IsInvoking("Ping"));
    EXPECT_FALSE(dog().IsInvoking("Say"));
    EXPECT_FALSE(wolf().IsInvoking("Ping"));
    std::uint64_t ranAt = 0;
    on("Ping Dog", [&](Probe&) { ranAt = engine().time.frameCount(); });
    // 0.5 s are 30 frames, so after 29 the call must still be waiting.
    frames(29);
    EXPECT_EQ(ranAt, 0u);
    journal().clear();
    frames(1);
    EXPECT_EQ(ranAt, called + 30);
    // No FixedUpdate here: frame 31 ends at 0.5167 s, the step at 0.50 ran in frame 30 and the
    // next is due at 0.52.
    EXPECT_THAT(journal(), ElementsAre("Update Dog", "Update Wolf", "Ping Dog", "LateUpdate Dog", "LateUpdate Wolf"));
    EXPECT_FALSE(dog().IsInvoking("Ping"));
}

TEST_F(DelayedCalls, a_call_without_delay_runs_at_the_next_frame) {
    on("Update Dog", [&](Probe& p) {
        // Update comes before the routine stage, so a call without delay could still run in this
        // frame, but it has to wait for frame 3. The check on the frame keeps later Updates from
        // making further calls.
        if (engine().time.frameCount() == 2) p.Invoke("Ping", 0);
    });
    frames(1);
    EXPECT_THAT(journalOf("Ping"), IsEmpty());
    frames(1);
    EXPECT_THAT(journalOf("Ping"), ElementsAre("Ping Dog"));
}

TEST_F(DelayedCalls, run_in_the_order_they_were_made) {
    wolf().Invoke("Ping", 0.1f);
    dog().Invoke("Ping", 0.1f);
    wolf().Invoke("Ping", 0.05f);  // due earlier, made later; both fall in one frame below
    // One frame now brings 10/60 s, about 0.167, which passes all three due times at once. They
    // run in the order made, even though the last was due first.
    engine().time.setTimeScale(10);
    frames(1);
    EXPECT_THAT(journalOf("Ping"), ElementsAre("Ping Wolf", "Ping Dog", "Ping Wolf"));
}

TEST_F(DelayedCalls, cancelled_by_name_or_all_at_once) {
    dog().Invoke("Ping", 0.1f);
    dog().Invoke("Bark", 0.1f);
    wolf().Invoke("Ping", 0.1f);
    wolf().Invoke("Bark", 0.1f);
    dog().CancelInvoke("Ping");
    EXPECT_FALSE(dog().IsInvoking("Ping"));
    EXPECT_TRUE(dog().IsInvoking("Bark"));
    EXPECT_TRUE(wolf().IsInvoking("Ping"));
    // Without a name it drops all of this behaviour's calls and leaves Dog's "Bark" waiting.
    wolf().CancelInvoke();
    EXPECT_FALSE(wolf().IsInvoking("Bark"));
    frames(10);
    EXPECT_THAT(journalOf("Ping"), IsEmpty());
    EXPECT_THAT(journalOf("Bark"), ElementsAre("Bark Dog"));
}

TEST_F(DelayedCalls, a_call_can_cancel_another_due_in_the_same_frame) {
    // Dog's call was made first and so runs first. Wolf's is due in the same frame, so a call must
    // still be pending when its turn comes, not just when the frame's calls begin.
    on("Ping Dog", [&](Probe&) { wolf().CancelInvoke("Ping"); });
    dog().Invoke("Ping", 0.1f);
    wolf().Invoke("Ping", 0.1f);
    frames(6);
    EXPECT_THAT(journalOf("Ping"), ElementsAre("Ping Dog"));
}

TEST_F(DelayedCalls, run_while_the_object_is_inactive_and_end_with_it) {
    dog().Invoke("Ping", 0.1f);
    wolf().Invoke("Ping", 0.1f);
    // Being inactive stops routines but not delayed calls; only destroying the object takes its
    // calls along, and the size of 0 below covers both the call that ran and the one dropped.
    object("Dog").SetActive(false);
    Destroy(&object("Wolf"));
    frames(6);
    EXPECT_THAT(journalOf("Ping"), ElementsAre("Ping Dog"));
    EXPECT_EQ(engine().delayedCalls.size(), 0u);
}

TEST_F(DelayedCalls, stand_still_while_game_time_does) {
    dog().Invoke("Ping", 0.1f);
    engine().time.setTimeScale(0);
    // Ten times the 6 frames the delay would take at scale 1; the call is held back, not lost.
    frames(60);
    EXPECT_THAT(journalOf("Ping"), IsEmpty());
    EXPECT_TRUE(dog().IsInvoking("Ping"));
}

TEST_F(DelayedCalls, an_operation_the_class_does_not_offer_is_a_bug) {
    // EXPECT_DEATH runs the call in a child process, so this game lives on for the second check.
    // "Howl" is not offered at all, while "Say" exists but takes an argument that Invoke cannot
    // supply.
    EXPECT_DEATH(dog().Invoke("Howl", 1), "Invoke names an operation");
    EXPECT_DEATH(dog().Invoke("Say", 1), "without arguments");
}

}  // namespace
}  // namespace hound::test
