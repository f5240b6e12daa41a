// A wild animal's death: the flag at once, the swap for its remains in its exact
// pose after 1.2 s of real time, and the clearing away of both.
#include <functional>
#include <map>
#include <set>

#include "animals/AnimalsTest.h"
#include "engine/core/Random.h"

namespace hound::animals_test {
namespace {

// The inner quotes are part of the value, so each constant can be pasted into the scene's JSON as
// a string.
constexpr const char* kRemains = "\"templates/WolfRemains.json\"";
constexpr const char* kRemainsB = "\"templates/WolfRemainsB.json\"";
constexpr const char* kOddRemains = "\"templates/OddRemains.json\"";

// Joins the quoted paths into a JSON array. A comma goes in once `out` holds more than its opening
// bracket, so no templates give "[]" and two give "[a, b]".
std::string list(std::initializer_list<const char*> templates) {
    std::string out = "[";
    for (const char* t : templates) out += (out.size() > 1 ? ", " : "") + std::string(t);
    return out + "]";
}

// A wolf standing turned on the ground, running on the spot (its clip loops), with
// the given remains templates and hit points.
std::string wolfScene(const std::string& deadbody, int hp = 100) {
    // `deadbody` goes in as raw JSON and must already be an array, as `list` makes it. The turned,
    // off-origin root matters: remains made at the origin or unrotated would fail the pose checks.
    return R"({"objects": [{"name": "Wolf", "tag": "Wolf", "position": [3, 0, 5], "rotation": [0, 40, 0],
        "components": [{"type": "DamageManager", "hp": )" +
           std::to_string(hp) + R"(, "deadbody": )" + deadbody + R"(}],
        "children": [{"name": "Model", "components": [
            {"type": "ModelInstance", "model": "models/quadruped40.glb"},
            {"type": "Animation", "clip": "models/quadruped40.glb#run", "wrapMode": "Loop"}]}]}]})";
}

struct Pose {
    Vec3 position;
    Quat rotation;
};

// The world pose of every object below `root`, by its path of names from `root`.
std::map<std::string, Pose> posesBelow(GameObject& root) {
    // The root itself is left out, so a key looks like "/Model/..." and animal and remains compare
    // equal though their roots have different names. Siblings that share a name would share a key,
    // and the later one would win.
    std::map<std::string, Pose> out;
    // A `std::function` rather than `auto`, because the lambda calls itself by name.
    std::function<void(Transform&, const std::string&)> walk = [&](Transform& t, const std::string& path) {
        for (Transform* c : t.children()) {
            std::string p = path + "/" + c->gameObject().name();
            out[p] = Pose{c->position(), c->rotation()};
            walk(*c, p);
        }
    };
    walk(root.transform(), "");
    return out;
}

// Searches depth first, starting with `t` itself, and gives null when nothing below has the name.
Transform* findNamed(Transform& t, std::string_view name) {
    if (t.gameObject().name() == name) return &t;
    for (Transform* c : t.children())
        if (Transform* found = findNamed(*c, name)) return found;
    return nullptr;
}

// Loads a scene with a single wolf written as text instead of the hunting ground, so that each
// test picks the remains templates and hit points it needs.
class Remains : public AnimalsTest {
protected:
    // The seed is handed over with the run options, so a test sets `seed_` before it calls
    // `restart()`.
    RunOptions options() override {
        RunOptions o = AnimalsTest::options();
        o.seed = seed_;
        return o;
    }
    DamageManager& death() { return component<DamageManager>("Wolf"); }
    int scoreLines() {
        int n = 0;
        for (const std::string& line : engine().log.lines()) n += line == "score";
        return n;
    }

    std::uint64_t seed_ = 0;
};

TEST_F(Remains, swap_the_animal_for_its_remains_in_its_exact_pose_after_1_2_real_seconds_even_in_slow_motion) {
    // At 0.8 the 72 frames of the wait are only 0.96 s of game time. A wait on the game clock
    // would need 90 frames and fail here.
    for (float timeScale : {1.0f, 0.8f}) {
        SCOPED_TRACE(timeScale);
        restart();
        loadOrFail(wolfScene(list({kRemains})));
        frames(10);  // mid-stride
        engine().time.setTimeScale(timeScale);
        death().Dead(0);
        EXPECT_TRUE(death().isEnemyDied) << "dead from the moment the death begins";

        frames(framesFor(1.2) - 1);
        EXPECT_TRUE(roots("Wolf Remains").empty());
        EXPECT_TRUE(object("Wolf").activeSelf());
        // Read one frame before the swap, while the wolf is still shown. The remains made in the
        // next frame must match this pose, not one a frame further into the stride.
        const Pose lastRoot{object("Wolf").transform().position(), object("Wolf").transform().rotation()};
        const std::map<std::string, Pose> lastPose = posesBelow(object("Wolf"));

        frames(1);
        const std::vector<GameObject*> made = roots("Wolf Remains");
        ASSERT_EQ(made.size(), 1u);
        EXPECT_FALSE(object("Wolf").activeSelf()) << "the animal disappears as its remains appear";
        EXPECT_NEAR(distance(made[0]->transform().position(), lastRoot.position), 0, 1e-5);
        EXPECT_NEAR(angle(made[0]->transform().rotation(), lastRoot.rotation), 0, 0.01);

        const std::map<std::string, Pose> posed = posesBelow(*made[0]);
        // With equal sizes, finding every remains path on the animal below also proves that no
        // part of the animal is missing from its remains.
        EXPECT_EQ(posed.size(), lastPose.size()) << "the remains have the animal's hierarchy of names";
        for (const auto& [path, pose] : posed) {
            SCOPED_TRACE(path);
            auto was = lastPose.find(path);
            ASSERT_NE(was, lastPose.end());
            EXPECT_NEAR(distance(pose.position, was->second.position), 0, 1e-4);
            EXPECT_NEAR(angle(pose.rotation, was->second.rotation), 0, 0.05);
        }
        // Not the remains' rest pose: the front leg is caught in its swing.
        Transform* leg = findNamed(made[0]->transform(), "leg_fl_upper");
        ASSERT_TRUE(leg);
        // More than one degree off the identity. Without this, a wolf that never left its rest
        // pose would pass all the comparisons above.
        EXPECT_GT(angle(leg->localRotation(), kIdentity), 1);
    }
}

TEST_F(Remains, go_5_seconds_after_they_appear_and_the_hidden_animal_half_a_second_after) {
    loadOrFail(wolfScene(list({kRemains})));
    frames(1);
    death().Dead(0);
    frames(framesFor(1.2));
    ASSERT_EQ(roots("Wolf Remains").size(), 1u);
    // Held as `Ref`s because both objects are destroyed during the test: a `Ref` then tests false,
    // where a plain pointer would dangle.
    Ref<GameObject> animal = &object("Wolf");
    Ref<GameObject> remains = roots("Wolf Remains")[0];

    // The checks bracket the 0.51 s: 27 frames (0.45 s) after the swap the animal still exists,
    // and 9 frames later (0.6 s) it is gone.
    frames(framesFor(0.45));
    EXPECT_TRUE(animal);
    frames(framesFor(0.15));
    EXPECT_FALSE(animal) << "destroyed 0.51 s after its remains appeared";

    // Counted from the swap, 27 + 9 + 258 frames make 4.9 s, and the 12 below make 5.1 s, either
    // side of the 5 s.
    frames(framesFor(4.3));
    EXPECT_TRUE(remains);
    frames(framesFor(0.2));
    EXPECT_FALSE(remains) << "cleared away 5 s after they appeared";
}

TEST_F(Remains, a_death_begins_once_however_often_it_is_asked_for) {
    loadOrFail(wolfScene(list({kRemains, kRemainsB})));
    frames(1);
    death().Dead(0);
    death().Dead(0);  // the same frame
    frames(framesFor(0.6));
    death().Dead(0);  // while it is dying
    death().Dead(1);
    // Ends 2.6 s after the first call. A second death begun at 0.6 s would have made its remains
    // by 1.8 s, while the first remains, due to go at 6.2 s, are still there to be counted.
    frames(framesFor(2));
    EXPECT_EQ(roots("Wolf Remains").size(), 1u);
    EXPECT_TRUE(roots("Wolf Remains B").empty());
}

TEST_F(Remains, a_kill_uses_the_first_template_and_an_animal_placed_dead_a_random_one) {
    std::set<std::string> drawn;
    // Each seed plays both ways to die, so the kill is shown to take the first template even with
    // seeds whose draw would pick the second.
    for (std::uint64_t seed = 0; seed < 8; ++seed) {
        SCOPED_TRACE(seed);
        seed_ = seed;

        // A kill by the dog's attack asks for the first template.
        restart();
        loadOrFail(wolfScene(list({kRemains, kRemainsB})));
        frames(1);
        death().Dead(0);
        frames(framesFor(1.2));
        EXPECT_EQ(roots("Wolf Remains").size(), 1u);
        EXPECT_TRUE(roots("Wolf Remains B").empty());

        // Hit points of 0 in the scene: dead on the first frame, remains drawn from
        // the engine's random source.
        restart();
        loadOrFail(wolfScene(list({kRemains, kRemainsB}), 0));
        // The death begins within this frame, so the swap falls 72 frames after it, on the 73rd
        // frame of the scene.
        frames(1);
        EXPECT_TRUE(death().isEnemyDied);
        frames(framesFor(1.2) - 1);
        EXPECT_TRUE(object("Wolf").activeSelf());
        frames(1);
        // Repeats the engine's draw with a fresh source of the same seed. This holds only while
        // picking the remains is the first draw of the run; an earlier draw elsewhere would shift
        // the result.
        Random expected(seed);
        const char* name = expected.range(0, 2) == 0 ? "Wolf Remains" : "Wolf Remains B";
        EXPECT_EQ(roots(name).size(), 1u);
        EXPECT_FALSE(object("Wolf").activeSelf());
        drawn.insert(name);
    }
    EXPECT_EQ(drawn.size(), 2u) << "the seeds tried should reach both templates";
}

// Remains by index: an index that names no template makes none, and the animal
// then stays where it is, flagged dead. Index 2 writes the log line "score" either way.
struct IndexCase {
    const char* what;
    std::string deadbody;
    int suffix;
    const char* made;  // the remains' name; "" for none
    bool score;
};

TEST_F(Remains, an_index_that_names_no_template_leaves_the_animal_in_place_flagged_dead) {
    // Cases with and without the log line alternate, so a line carried over from the run before
    // would show up as a wrong count.
    const IndexCase cases[] = {
        {"no templates", list({}), 0, "", false},
        {"an index past the templates", list({kRemains, kRemainsB}), 2, "", true},
        {"a negative index", list({kRemains, kRemainsB}), -1, "", false},
        {"the third template", list({kRemains, kRemainsB, kOddRemains}), 2, "Odd Remains", true},
        {"the first template", list({kRemains, kRemainsB, kOddRemains}), 0, "Wolf Remains", false},
    };
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        loadOrFail(wolfScene(c.deadbody));
        frames(1);
        death().Dead(c.suffix);
        frames(framesFor(1.2));
        EXPECT_EQ(scoreLines(), c.score ? 1 : 0);
        const bool made = *c.made != '\0';
        if (made) {
            EXPECT_EQ(roots(c.made).size(), 1u);
        }
        // The check above looks only for the expected remains; this total also rules out a second
        // set from another template.
        EXPECT_TRUE(roots("Wolf Remains").size() + roots("Wolf Remains B").size() + roots("Odd Remains").size() ==
                    (made ? 1u : 0u));
        EXPECT_EQ(object("Wolf").activeSelf(), !made);

        frames(framesFor(1));
        // Only for the cases without remains: after a swap the animal is destroyed within this
        // second, and there would be no wolf left to look up.
        if (!made) {
            EXPECT_TRUE(object("Wolf").activeSelf()) << "neither hidden nor destroyed";
            EXPECT_TRUE(death().isEnemyDied);
        }
    }
}

TEST_F(Remains, parts_without_a_namesake_on_the_animal_keep_the_templates_pose) {
    loadOrFail(wolfScene(list({kRemains, kRemainsB, kOddRemains})));
    frames(5);
    death().Dead(2);
    frames(framesFor(1.2));
    const std::vector<GameObject*> made = roots("Odd Remains");
    ASSERT_EQ(made.size(), 1u);

    Transform* model = made[0]->transform().Find("Model");
    ASSERT_TRUE(model);
    // The hidden wolf can still be read here, since it is destroyed only 0.51 s after the swap.
    const Transform& wolfModel = *object("Wolf").transform().Find("Model");
    EXPECT_NEAR(distance(model->position(), wolfModel.position()), 0, 1e-5);
    EXPECT_NEAR(angle(model->rotation(), wolfModel.rotation()), 0, 0.01);

    Transform* pelt = model->Find("Pelt");
    ASSERT_TRUE(pelt);
    // Compared in local space: the parent has taken the wolf's pose, so the pelt's world pose has
    // moved with it, while its offset and 45 degree turn stay as the template has them.
    EXPECT_NEAR(distance(pelt->localPosition(), Vec3(0, 2, 0)), 0, 1e-5);
    EXPECT_NEAR(angle(pelt->localRotation(), eulerToQuat(Vec3(0, 45, 0))), 0, 0.01);
}

}  // namespace
}  // namespace hound::animals_test
