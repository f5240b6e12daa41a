// The dogs and animals the gameplay scene places: what the models must hold for the
// game to move them, swap them for their remains and run them without sliding.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "animals/Animal_attack.h"
#include "dog/CrocodileController.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/Model.h"
#include "engine/anim/ModelInstance.h"
#include "engine/core/Scene.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Template.h"
#include "support/TestSupport.h"

namespace hound::test {
namespace {

using ::testing::IsEmpty;

// The game's own assets, with the gameplay scene loaded.
class Creatures : public GameTest {
protected:
    RunOptions options() override {
        RunOptions o = GameTest::options();
        o.assetsRoot = HOUND_SOURCE_DIR "/assets";
        return o;
    }
    void SetUp() override {
        GameTest::SetUp();
        loadOrFail("DogLevelsALL");
    }

    // Every T in the scene, in the levels not in play too.
    template <class T>
    std::vector<T*> all() {
        std::vector<T*> out;
        for (Scene* scene : engine().world.loadedScenes())
            for (GameObject* root : scene->roots())
                for (T* t : root->GetComponentsInChildren<T>(true)) out.push_back(t);
        return out;
    }

    // The creature's model: the one its "Model" object draws.
    static const Model& modelOf(GameObject& creature) {
        Transform* holder = creature.transform().Find("Model");
        if (!holder || !holder->GetComponent<ModelInstance>()) throw std::runtime_error(creature.name() + " has no model");
        return *holder->GetComponent<ModelInstance>()->model.get();
    }
};

// The bones the remains swap copies by name, and the clips move, in every creature.
const std::vector<std::string> kFamily = {
    "root", "pelvis", "spine", "chest", "neck", "head", "jaw", "ear_l", "ear_r", "tail_1", "tail_2", "tail_3",
    "leg_fl_upper", "leg_fl_lower", "leg_fl_foot", "leg_fr_upper", "leg_fr_lower", "leg_fr_foot",
    "leg_bl_upper", "leg_bl_lower", "leg_bl_foot", "leg_br_upper", "leg_br_lower", "leg_br_foot"};

// The animal kinds by their tags.
const char* const kKinds[] = {"Wolf", "Stag", "Fox", "Boar", "Bear", "Goat", "Sheep", "Pig", "Zebra", "Rhino", "Lion", "Elephant"};

// What is wrong with a creature's body, one line per fault.
std::vector<std::string> bodyFaults(const Model& m) {
    std::vector<std::string> faults;
    std::set<std::string> names;
    for (const Model::Node& n : m.nodes) names.insert(n.name);
    for (const std::string& bone : kFamily)
        if (!names.count(bone)) faults.push_back(m.path() + ": no bone " + bone);
    int bodies = 0;
    for (const Model::Node& n : m.nodes) {
        if (n.mesh < 0) continue;
        ++bodies;
        if (n.skin < 0) faults.push_back(m.path() + ": the body has no skin");
        for (const Model::Primitive& p : m.meshes[static_cast<std::size_t>(n.mesh)].primitives) {
            if (p.colors.size() != p.positions.size()) faults.push_back(m.path() + ": a vertex has no colour");
            if (p.weights.size() != p.positions.size()) faults.push_back(m.path() + ": a vertex has no weights");
            for (const Vec4& w : p.weights)
                if (std::fabs(w.x + w.y + w.z + w.w - 1) > 0.01f) {
                    faults.push_back(m.path() + ": weights that do not sum to 1");
                    break;
                }
        }
    }
    if (bodies != 1) faults.push_back(m.path() + ": " + std::to_string(bodies) + " bodies, not one");
    return faults;
}

TEST_F(Creatures, every_dog_and_animal_is_one_coloured_body_skinned_to_the_bones_of_the_family) {
    std::vector<std::string> faults;
    int seen = 0;
    for (CrocodileController* dog : all<CrocodileController>()) {
        std::vector<std::string> f = bodyFaults(modelOf(dog->gameObject()));
        faults.insert(faults.end(), f.begin(), f.end());
        ++seen;
    }
    // Every kind, placed in a level or not yet.
    for (const char* kind : kKinds) {
        std::vector<std::string> f = bodyFaults(assets().load<Model>("models/" + std::string(kind) + ".glb"));
        faults.insert(faults.end(), f.begin(), f.end());
    }
    EXPECT_EQ(seen, 4) << "the four dogs";
    EXPECT_THAT(faults, IsEmpty());
}

TEST_F(Creatures, the_remains_of_every_animal_have_every_bone_of_its_body_so_its_last_pose_carries_over_whole) {
    std::vector<std::string> faults;
    for (const char* kind : kKinds) {
        const Model& body = assets().load<Model>("models/" + std::string(kind) + ".glb");
        const nlohmann::json& remains = assets().load<Template>("templates/" + std::string(kind) + "Remains.json").root();
        std::string model;
        for (const nlohmann::json& child : remains["children"])
            if (child["name"] == "Model")
                for (const nlohmann::json& c : child["components"])
                    if (c["type"] == "ModelInstance") model = c["model"];
        ASSERT_FALSE(model.empty()) << body.path() << ": remains without a model";
        const Model& dead = assets().load<Model>(model);
        for (const Model::Node& n : body.nodes)
            if (dead.findNode(n.path) < 0) faults.push_back(model + " lacks " + n.path + " of " + body.path());
    }
    EXPECT_THAT(faults, IsEmpty());
}

// Where a node is in its model at a time of a clip: its parents' rest poses, or the
// clip's keys where it has them. Without a clip, the rest pose.
class Posed {
public:
    Posed(const Model& m, const AnimationClip* clip) : m_(m) {
        if (clip)
            for (const ClipChannel& ch : clip->channels())
                if (int node = m.findNode(ch.path); node >= 0) channels_[node].push_back(&ch);
    }
    Mat4 world(int node, float t) const {
        Mat4 out(1);
        for (int i = node; i >= 0; i = m_.nodes[static_cast<std::size_t>(i)].parent) out = local(i, t) * out;
        return out;
    }

private:
    Mat4 local(int i, float t) const {
        const Model::Node& n = m_.nodes[static_cast<std::size_t>(i)];
        Vec3 p = n.position;
        Quat r = n.rotation;
        if (auto it = channels_.find(i); it != channels_.end())
            for (const ClipChannel* ch : it->second) {
                if (ch->property == ClipProperty::Translation) p = ch->sampleVec3(t);
                if (ch->property == ClipProperty::Rotation) r = ch->sampleQuat(t);
            }
        Mat4 out = glm::mat4_cast(r);
        out[3] = Vec4(p, 1);
        return out;
    }
    const Model& m_;
    std::map<int, std::vector<const ClipChannel*>> channels_;
};

// The sole of a paw: the lowest vertex the foot bone alone moves, in the foot's space.
Vec3 soleOf(const Model& m, int foot) {
    const Model::Node* body = nullptr;
    for (const Model::Node& n : m.nodes)
        if (n.mesh >= 0) body = &n;
    const Model::Skin& skin = m.skins[static_cast<std::size_t>(body->skin)];
    int joint = static_cast<int>(std::find(skin.joints.begin(), skin.joints.end(), foot) - skin.joints.begin());
    const Model::Primitive& p = m.meshes[static_cast<std::size_t>(body->mesh)].primitives[0];
    Vec3 lowest(0, 1e9f, 0);
    for (std::size_t v = 0; v < p.positions.size(); ++v)
        if (p.joints[v][0] == joint && p.weights[v].x > 0.99f && p.positions[v].y < lowest.y) lowest = p.positions[v];
    return Vec3(glm::inverse(Posed(m, nullptr).world(foot, 0)) * Vec4(lowest, 1));
}

// How fast each paw moves back while it is down, in metres a second: the speed of
// the ground under a creature running in place.
std::vector<float> pawSpeeds(const Model& m, const AnimationClip& clip) {
    Posed pose(m, &clip);
    std::vector<float> out;
    const int steps = 240;
    for (const char* leg : {"fl", "fr", "bl", "br"}) {
        int foot = m.findNode(std::string("root/pelvis/") + (leg[0] == 'f' ? "spine/chest/" : "") + "leg_" + leg +
                              "_upper/leg_" + leg + "_lower/leg_" + leg + "_foot");
        if (foot < 0) throw std::runtime_error(m.path() + ": no foot " + leg);
        Vec3 sole = soleOf(m, foot);
        // A paw bears the body while it is flat on the ground: at its lowest, turned as it stands.
        std::vector<Vec3> at;
        std::vector<bool> flat;
        const Vec3 down = Vec3(Posed(m, nullptr).world(foot, 0) * Vec4(0, -1, 0, 0));
        for (int k = 0; k <= steps; ++k) {
            Mat4 w = pose.world(foot, clip.length() * static_cast<float>(k) / steps);
            at.emplace_back(w * Vec4(sole, 1));
            flat.push_back(glm::dot(glm::normalize(Vec3(w * Vec4(0, -1, 0, 0))), glm::normalize(down)) > 0.9998f);
        }
        float low = 1e9f;
        for (std::size_t k = 0; k < at.size(); ++k)
            if (flat[k]) low = std::min(low, at[k].y);
        float moved = 0, time = 0;
        for (std::size_t k = 0; k + 1 < at.size(); ++k)
            if (flat[k] && flat[k + 1] && at[k].y < low + 0.002f && at[k + 1].y < low + 0.002f) {
                moved += at[k + 1].z - at[k].z;
                time += clip.length() / steps;
            }
        out.push_back(time > 0 ? -moved / time : 0);
    }
    return out;
}

TEST_F(Creatures, paws_on_the_ground_move_back_at_the_speed_each_creature_is_played_at) {
    std::vector<std::string> faults;
    auto check = [&](const Model& m, const AnimationClip& clip, float speed) {
        for (float paw : pawSpeeds(m, clip))
            if (std::fabs(paw - speed) > 0.05f * speed)
                faults.push_back(clip.path() + ": a paw slides at " + std::to_string(paw) + " m/s, not " +
                                 std::to_string(speed));
    };
    std::set<std::string> seen;
    for (Animal_attack* animal : all<Animal_attack>()) {
        const Model& m = modelOf(animal->gameObject());
        if (seen.insert(m.path()).second) check(m, *animal->moveAnim.get(), animal->localSpeed);
    }
    for (CrocodileController* dog : all<CrocodileController>()) {
        // The stick's deflection sets the speed: a blend motion plays alone at its threshold of the run speed.
        const AnimatorController& c = *dog->animator->controller.get();
        const AnimatorController::State& move = c.states[static_cast<std::size_t>(c.findState("Move"))];
        for (const AnimatorController::Motion& motion : move.motions)
            if (motion.threshold > 0) check(modelOf(dog->gameObject()), *motion.clip, motion.threshold * dog->runSpeed);
    }
    EXPECT_THAT(faults, IsEmpty());
}

}  // namespace
}  // namespace hound::test
