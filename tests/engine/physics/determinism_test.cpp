// Determinism, pinned: two fixed scenes that game content never changes are run
// for a fixed number of steps, and a 64-bit FNV-1a hash of the bits of every body's
// position, rotation and velocities at the end must be the one written here. A
// change that alters the simulation changes a hash; it is updated on purpose, in a
// commit of its own that says why.
#include <bit>
#include <cstdio>
#include <cstdint>

#include "PhysicsTest.h"
#include "engine/core/GameObject.h"
#include "support/ChaseWorkload.h"

namespace hound::test {
namespace {

// FNV-1a, 64 bits, over the bytes of each float's bits, low byte first.
class Fnv1a {
public:
    void add(float f) {
        std::uint32_t bits = std::bit_cast<std::uint32_t>(f);
        for (int i = 0; i < 4; ++i) {
            hash_ ^= (bits >> (8 * i)) & 0xffu;
            hash_ *= 1099511628211ull;
        }
    }
    void add(Vec3 v) {
        for (int i = 0; i < 3; ++i) add(v[i]);
    }
    void add(Quat q) {
        add(q.x);
        add(q.y);
        add(q.z);
        add(q.w);
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

// Every body of the scene in play, in the order of the scene's objects, depth first.
std::uint64_t hashOfBodies(Scene& scene) {
    Fnv1a h;
    for (GameObject* root : scene.roots())
        forEachInHierarchy(*root, [&](GameObject& g) {
            Rigidbody* rb = g.GetComponent<Rigidbody>();
            if (!rb) return;
            h.add(g.transform().position());
            h.add(g.transform().rotation());
            h.add(rb->velocity());
            h.add(rb->angularVelocity());
        });
    return h.value();
}

std::string hex(std::uint64_t v) {
    char text[19];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(v));
    return text;
}

// The fixture's pusher: a kinematic body moved 2 m/s along +X, one step at a time.
class Shove final : public Behaviour {
public:
    void FixedUpdate() override {
        Rigidbody& body = *GetComponent<Rigidbody>();
        body.MovePosition(body.position() + Vec3(2 * engine().time.fixedDeltaTime(), 0, 0));
    }
};

class PinnedHash : public PhysicsTest {
protected:
    void SetUp() override {
        static bool registered = false;
        if (!registered) {
            registered = true;
            chase::registerClasses();
            ClassRegistry::instance().add<Shove, Behaviour>("Shove");
        }
        PhysicsTest::SetUp();
    }
    RunOptions options() override {
        RunOptions o = PhysicsTest::options();
        o.assetsRoot = assets_.path();
        return o;
    }
    TempDir assets_;
};

class ChaseHash : public PinnedHash {
protected:
    void SetUp() override {
        chase::writeProject(assets_.path(), chase::readLayout(chase::defaultLayoutFile().string()), 12);
        PinnedHash::SetUp();
    }
    RunOptions options() override {
        RunOptions o = PinnedHash::options();
        o.frameTime = chase::kFrame;
        return o;
    }
};

TEST_F(ChaseHash, the_chase_of_12_animals_ends_its_300th_step_bit_for_bit_where_it_always_has) {
    loadOrFail("Chase");
    while (physics().stepCount() < 300) frames(1);
    ASSERT_EQ(physics().stepCount(), 300u);
    EXPECT_EQ(hex(hashOfBodies(*engine().world.activeScene())), "0xaf440ba81b99ba79");
}

class MixedHash : public PinnedHash {
protected:
    void SetUp() override {
        std::filesystem::copy(fixturesDir() / "determinism", assets_.path(), std::filesystem::copy_options::recursive);
        std::filesystem::create_directory(assets_.path() / "models");
        std::filesystem::copy_file(fixturesDir() / "anim" / "two_bone.glb", assets_.path() / "models" / "two_bone.glb");
        PinnedHash::SetUp();
    }
};

TEST_F(MixedHash, falls_a_pusher_walkers_and_a_lift_end_their_300th_step_bit_for_bit_where_they_always_have) {
    loadOrFail("Mixed");
    frames(300);
    ASSERT_EQ(physics().stepCount(), 300u);
    EXPECT_EQ(hex(hashOfBodies(*engine().world.activeScene())), "0x83052c352454791c");
}

}  // namespace
}  // namespace hound::test
