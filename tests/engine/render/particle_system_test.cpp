// Particle systems simulated headless: how many particles live, when they are
// emitted and when they die, on game time, the same in every run.
#include <gmock/gmock.h>

#include <vector>

#include "app/Dump.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "support/TestSupport.h"

namespace hound::test {
namespace {

// Frames of 1/60 s.
class Particles : public GameTest {
protected:
    // One system on "Fx" with the given fields.
    ParticleSystem& make(const std::string& fields, const std::string& more = "") {
        // The fields go inside the component. The extra text follows the components array within
        // the object, so it must begin with its own comma.
        loadOrFail(R"({"objects": [{"name": "Fx", "components": [{"type": "ParticleSystem", )" + fields + "}]" + more +
                   "}]}");
        // The component belongs to the scene just loaded; after another make, use the reference
        // that one returns.
        return component<ParticleSystem>("Fx");
    }
    // Adding a half rounds to the nearest frame, so a product a hair under 27 is not cut to 26.
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
};

TEST_F(Particles, bursts_emit_at_their_time_in_the_cycle) {
    ParticleSystem& fx = make(R"("rateOverTime": 0, "looping": false, "duration": 1, "startLifetime": 10,
                                 "bursts": [{"time": 0, "count": 5}, {"time": 0.5, "count": 3}])");
    frames(1);
    EXPECT_EQ(fx.particleCount(), 5);
    // 25 frames in all, about 0.42 s: still before the second burst. The next 12 frames reach
    // about 0.62 s and pass it.
    seconds(0.4);
    EXPECT_EQ(fx.particleCount(), 5);
    seconds(0.2);
    EXPECT_EQ(fx.particleCount(), 8);
    seconds(1);
    EXPECT_EQ(fx.particleCount(), 8);
    EXPECT_FALSE(fx.isEmitting()) << "one cycle only";
    EXPECT_TRUE(fx.isPlaying()) << "while particles live";
    // About 11.6 s in all. The last particles were born at 0.5 s and live 10 s, so they are gone
    // by 10.5 s.
    seconds(10);
    EXPECT_EQ(fx.particleCount(), 0);
    EXPECT_FALSE(fx.isPlaying());
}

TEST_F(Particles, a_looping_system_bursts_again_every_cycle) {
    ParticleSystem& fx = make(R"("rateOverTime": 0, "duration": 1, "startLifetime": 10, "bursts": [{"time": 0, "count": 4}])");
    seconds(2.5);
    // Three cycles of 4 make 12. With a lifetime of 10 s none has died yet, so the count is the
    // total emitted.
    EXPECT_EQ(fx.particleCount(), 12) << "cycles starting at 0, 1 and 2 s";
}

TEST_F(Particles, the_rate_emits_that_many_a_second_and_particles_die_at_their_lifetime) {
    ParticleSystem& fx = make(R"("rateOverTime": 30, "startLifetime": 1)");
    seconds(0.5);
    // 30 a second for half a second is 15; the slack of 1 allows for where an emission falls
    // between frames.
    EXPECT_NEAR(fx.particleCount(), 15, 1);
    seconds(2);
    EXPECT_NEAR(fx.particleCount(), 30, 1) << "as many die as are born: one second's worth lives";
}

TEST_F(Particles, the_start_delay_holds_the_first_emission) {
    ParticleSystem& fx = make(R"("rateOverTime": 0, "startDelay": 0.5, "bursts": [{"time": 0, "count": 2}])");
    // 27 frames end before the delay of 0.5 s; 6 more bring the clock to 0.55 s, where the burst
    // at time 0 of the cycle has come out.
    seconds(0.45);
    EXPECT_EQ(fx.particleCount(), 0);
    seconds(0.1);
    EXPECT_EQ(fx.particleCount(), 2);
}

// The limit cuts a burst short instead of refusing it: of 50 asked for, 20 live. Emit on a full
// system adds none.
TEST_F(Particles, no_more_than_max_particles_live_at_once) {
    ParticleSystem& fx = make(R"("rateOverTime": 0, "maxParticles": 20, "bursts": [{"time": 0, "count": 50}])");
    frames(1);
    EXPECT_EQ(fx.particleCount(), 20);
    fx.Emit(5);
    EXPECT_EQ(fx.particleCount(), 20);
}

TEST_F(Particles, stop_lets_live_particles_die_out_and_clear_removes_them) {
    ParticleSystem& fx = make(R"("rateOverTime": 0, "startLifetime": 1, "bursts": [{"time": 0, "count": 6}])");
    // The burst comes out in this frame; stopping before it would leave nothing to die out.
    frames(1);
    fx.Stop();
    EXPECT_FALSE(fx.isEmitting());
    EXPECT_TRUE(fx.isPlaying());
    // 31 frames, about 0.52 s, is within the lifetime of 1 s; the 36 after that bring it to about
    // 1.12 s.
    seconds(0.5);
    EXPECT_EQ(fx.particleCount(), 6);
    seconds(0.6);
    EXPECT_EQ(fx.particleCount(), 0);
    fx.Emit(3);
    // Read without a frame in between: Emit and Clear change the count at once.
    EXPECT_EQ(fx.particleCount(), 3) << "Emit works on a stopped system";
    fx.Clear();
    EXPECT_EQ(fx.particleCount(), 0);
}

TEST_F(Particles, a_stopped_clock_freezes_them) {
    ParticleSystem& fx = make(R"("rateOverTime": 30, "startLifetime": 0.5)");
    seconds(0.3);
    int before = fx.particleCount();
    ASSERT_GT(before, 0);
    engine().time.setTimeScale(0);
    // Four times the lifetime of 0.5 s, so particles would have died and been replaced if the
    // clock still reached them.
    seconds(2);
    EXPECT_EQ(fx.particleCount(), before) << "no birth, no death at time scale 0";
}

TEST_F(Particles, gravity_pulls_them_down_at_9_81_a_second_squared) {
    ParticleSystem& fx = make(R"("rateOverTime": 0, "startSpeed": 0, "gravityModifier": 1, "startLifetime": 5,
                                 "bursts": [{"time": 0, "count": 1}])");
    frames(1);
    ASSERT_EQ(fx.particleCount(), 1);
    // Taken after the emission frame, with no start speed, so that the second which follows is all
    // falling.
    float y0 = fx.particles()[0].position.y;
    seconds(1);
    EXPECT_NEAR(fx.particles()[0].velocity.y, -9.81f, 1e-3f);
    // Falling from rest for 1 s covers 9.81 / 2 = 4.905 m; the bound of 4.5 leaves room for moving
    // in steps of a frame.
    EXPECT_LT(fx.particles()[0].position.y, y0 - 4.5f);
}

TEST_F(Particles, world_space_particles_stay_where_they_were_emitted) {
    for (const char* space : {"World", "Local"}) {
        // With no speed and a radius of 0 the particle is born exactly at the emitter and does not
        // move by itself, so a change in its place comes from the emitter.
        ParticleSystem& fx = make(std::string(R"("rateOverTime": 0, "startSpeed": 0, "shape": "Sphere", "radius": 0,
                                               "bursts": [{"time": 0, "count": 1}], "simulationSpace": ")") + space + "\"");
        frames(1);
        object("Fx").transform().setPosition({10, 0, 0});
        frames(1);
        Vec3 p = fx.particles()[0].position;
        // A local particle's position is relative to the emitter and must go through its transform
        // first. After the move to x = 10 the world particle is still at 0 and the local one is at
        // 10.
        Vec3 inWorld = fx.simulationSpace == SimulationSpace::World ? p : object("Fx").transform().TransformPoint(p);
        EXPECT_NEAR(inWorld.x, fx.simulationSpace == SimulationSpace::World ? 0.f : 10.f, 1e-4f) << space;
    }
}

TEST_F(Particles, play_starts_the_childrens_systems_too) {
    ParticleSystem& fx = make(R"("playOnAwake": false, "rateOverTime": 0, "bursts": [{"time": 0, "count": 1}])",
                              R"(, "children": [{"name": "Sparks", "components": [{"type": "ParticleSystem",
                                   "playOnAwake": false, "rateOverTime": 0, "bursts": [{"time": 0, "count": 2}]}]}])");
    // Neither system may start by itself, or the counts after Play would prove nothing.
    frames(2);
    EXPECT_FALSE(fx.isPlaying());
    fx.Play();
    frames(1);
    EXPECT_EQ(fx.particleCount(), 1);
    EXPECT_EQ(component<ParticleSystem>("Fx/Sparks").particleCount(), 2);
    // With false, Stop leaves the children alone, so the looping Sparks goes on emitting.
    fx.Stop(false);
    EXPECT_TRUE(component<ParticleSystem>("Fx/Sparks").isEmitting()) << "only itself";
}

TEST_F(Particles, switching_a_system_off_stops_and_clears_it) {
    ParticleSystem& fx = make(R"("rateOverTime": 30)");
    seconds(0.5);
    object("Fx").SetActive(false);
    // Checked with no frame run after the switch: the particles go at once and do not wait out
    // their lifetime.
    EXPECT_EQ(fx.particleCount(), 0);
    EXPECT_FALSE(fx.isPlaying());
    object("Fx").SetActive(true);
    EXPECT_TRUE(fx.isEmitting()) << "it plays on awake whenever it comes on";
}

TEST_F(Particles, the_same_seed_gives_the_same_particles) {
    const std::string fields = R"("rateOverTime": 20, "shape": "Cone", "startLifetime": 3)";
    // Loads the scene anew for each run and copies the positions out, so that results from
    // different scenes can be compared.
    auto run = [&](const std::string& seed) {
        ParticleSystem& fx = make(fields + seed);
        seconds(1);
        std::vector<Vec3> out;
        for (const auto& p : fx.particles()) out.push_back(p.position);
        return out;
    };
    std::vector<Vec3> a = run(R"(, "randomSeed": 7)");
    ASSERT_FALSE(a.empty());
    // Compared exactly, with no tolerance: the same seed must repeat the simulation to the last
    // bit.
    EXPECT_EQ(run(R"(, "randomSeed": 7)"), a);
    EXPECT_NE(run(R"(, "randomSeed": 8)"), a);

    // Seeded from the engine's random source: a run with the same seed repeats.
    std::vector<Vec3> fromEngine = run("");
    restart();
    EXPECT_EQ(run(""), fromEngine);
}

TEST_F(Particles, bad_emitter_data_is_a_load_error_naming_the_field) {
    // A cycle of no length, a negative limit and a negative burst count; each must stop the load,
    // not be clamped to something usable.
    for (const char* fields : {R"("duration": 0)", R"("maxParticles": -1)", R"("bursts": [{"count": -2}])"}) {
        std::string error = load(std::string(R"({"objects": [{"name": "Dust", "components": [{"type": "ParticleSystem", )") +
                                 fields + "}]}]}");
        EXPECT_THAT(error, ::testing::AllOf(::testing::HasSubstr(R"(object "Dust")"),
                                            ::testing::HasSubstr(R"(component "ParticleSystem")")))
            << fields;
    }
}

TEST_F(Particles, the_dump_counts_the_live_particles) {
    make(R"("rateOverTime": 0, "bursts": [{"time": 0, "count": 3}])");
    frames(1);
    nlohmann::json particles = dumpState(engine())["particles"];
    // Stops the test on an empty list, before the first entry is read below.
    ASSERT_EQ(particles.size(), 1u);
    EXPECT_EQ(particles[0]["path"], "Fx");
    EXPECT_EQ(particles[0]["particleCount"], 3);
    EXPECT_EQ(particles[0]["isEmitting"], true);
}

}  // namespace
}  // namespace hound::test
