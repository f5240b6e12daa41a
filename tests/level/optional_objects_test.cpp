// Objects that a gameplay scene may leave out: the level goes on without them
// wherever they would have been used.
#include <functional>

#include "LevelTest.h"
#include "engine/audio/AudioSource.h"

namespace hound::test {
namespace {

// Takes one object or reference out of a freshly loaded level, plays through the point where it
// would be used, and checks that the rest still happens. Each case brings three functions that run
// in order: leaveOut between the load and the first frame, play for the actions, and check for the
// result. restart() separates the cases, so nothing removed in one is missing in the next.
class OptionalObjects : public LevelTest {
protected:
    // `play`, with `leaveOut` run between the load and the first frame.
    void playWithout(int level, const std::function<void()>& leaveOut) {
        // Saved before the load, which reads it to choose the level.
        engine().store().set(prefs::kCurrentLevel, level);
        loadOrFail("Level");
        publishDog();
        // The objects exist only after the load, and the first frame may already look them up, so
        // this is the one moment to remove them.
        leaveOut();
        frames(1);
    }
};

TEST_F(OptionalObjects, a_scene_without_one_plays_on_where_it_would_be_used) {
    struct Case {
        const char* what;
        int level;
        std::function<void()> leaveOut, play, check;
    } cases[] = {
        {"no \"fade in\", to the end of a won level", 3,  // level 3 holds no counted animal: won at once
         [this] { object("HUD/fade in").SetActive(false); },
         [this] { wait(12); },
         [this] {
             // Switching the object off is enough to leave this reference empty; it does not have
             // to be destroyed.
             EXPECT_FALSE(GraphicsControls::fadeIn);
             EXPECT_TRUE(active("Levels/Level 3/EndCam"));
             EXPECT_TRUE(active("HUD/Cleared"));
         }},
        {"no click, through every button that clicks", 1,
         [this] { hud().source = nullptr; },
         [this] {
             // The order follows a real game: skip the cut-scene, close the instructions, pause,
             // resume, fail, continue. It ends back in play, as the checks expect.
             component<levelslection>("GameManager").cameraanim();
             hud().cutcamesc();
             hud().PauseOnClick();
             hud().ResumeBtnOnClick();
             hud().FailedOnClick();
             hud().watchvideo();
             frames(1);
         },
         [this] {
             EXPECT_FALSE(hud().source);
             EXPECT_FALSE(active("HUD/Instructions"));
             EXPECT_FALSE(active("HUD/Paused"));
             EXPECT_FALSE(active("HUD/Failed"));
             EXPECT_TRUE(active("HUD/PlayScreen"));
             EXPECT_EQ(soundsFrom("HUD"), 0);
         }},
        {"no level objects, through the skip", 1,
         [this] {
             // With both lists empty the set-up finds no start animation, yet the skip must still
             // open the instructions.
             levelslection& setup = component<levelslection>("GameManager");
             setup.levelsIndex.clear();
             setup.PlayerPos.clear();
         },
         [this] { component<levelslection>("GameManager").cameraanim(); },
         [this] {
             EXPECT_FALSE(component<levelslection>("GameManager").startAnim);
             EXPECT_TRUE(active("HUD/Instructions"));
             EXPECT_FALSE(active("HUD/Skip"));
         }},
        {"a silent animal, killed", 1,
         [this] {
             component<Animal_attack>(kWolfA).ENEMYSND = nullptr;
             Animal_attack::instance = nullptr;  // the struck animal's own voice is asked for
         },
         [this] {
             attack("SPAttack");
             wait(1.5);
         },
         [this] {
             // The kill is counted although the animal has no voice to play.
             EXPECT_EQ(director().Wolf, 1);
             EXPECT_EQ(soundsFrom(kWolfA), 0);
             EXPECT_EQ(soundsFrom("GameManager/HitSound"), 1) << "the rest of the kill's effect plays";
         }},
    };
    for (const Case& c : cases) {
        // The checks sit in lambdas without messages of their own, so the trace tells which case
        // failed.
        SCOPED_TRACE(c.what);
        restart();
        playWithout(c.level, c.leaveOut);
        c.play();
        c.check();
    }
}

}  // namespace
}  // namespace hound::test
