#pragma once
// What the physics tests share: a game whose frames are one physics step each, and
// a behaviour that writes down the contacts it receives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Registration.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Routine.h"
#include "support/TestSupport.h"

namespace hound::test {

// Writes "Enter Ball<-Ground" and the like (this object's name, then the other's)
// into the journal, and keeps every Collision it is given.
class ContactLog final : public Behaviour {
public:
    std::vector<Collision> collisions;
    void OnCollisionEnter(const Collision& c) override { log("Enter", c); }
    void OnCollisionStay(const Collision& c) override { log("Stay", c); }
    void OnCollisionExit(const Collision& c) override { log("Exit", c); }
    void OnTriggerEnter(Collider& other) override { note("TriggerEnter " + gameObject().name() + "<-" + other.gameObject().name()); }
    void OnTriggerExit(Collider& other) override { note("TriggerExit " + gameObject().name() + "<-" + other.gameObject().name()); }

private:
    void log(const char* what, const Collision& c) {
        collisions.push_back(c);
        note(std::string(what) + " " + gameObject().name() + "<-" + c.gameObject->name());
    }
};

// As the level's HUD does with the dog: kinematic from its creation, let go after
// `seconds` of real time.
class LetGo final : public Behaviour {
public:
    float seconds = 1;
    void fields(FieldVisitor& v) override { v("seconds", seconds); }
    void Awake() override {
        GetComponent<Rigidbody>()->setIsKinematic(true);
        StartCoroutine(release());
    }

private:
    Routine release() {
        co_await WaitForSecondsRealtime{seconds};
        GetComponent<Rigidbody>()->setIsKinematic(false);
    }
};

// Moves its body on by `velocity` (m/s) every frame, as an animal's chase does: each
// move starts from where the moves before it left the body.
class Driver final : public Behaviour {
public:
    Vec3 velocity{0};
    void fields(FieldVisitor& v) override { v("velocity", velocity); }
    void Update() override {
        Rigidbody& body = *GetComponent<Rigidbody>();
        body.MovePosition(body.position() + velocity * engine().time.deltaTime());
    }
};

// The same moves made in every physics step instead, as a script's FixedUpdate would.
class StepDriver final : public Behaviour {
public:
    Vec3 velocity{0};
    void fields(FieldVisitor& v) override { v("velocity", velocity); }
    void FixedUpdate() override {
        Rigidbody& body = *GetComponent<Rigidbody>();
        body.MovePosition(body.position() + velocity * engine().time.deltaTime());
    }
};

// Where its object stood as each physics step began.
class StepTrail final : public Behaviour {
public:
    std::vector<Vec3> positions;
    void FixedUpdate() override { positions.push_back(transform().position()); }
};

// Gives its body `velocity` across every step, keeping the vertical speed the step
// left it, as the dog's locomotion does while it runs.
class Runner final : public Behaviour {
public:
    Vec3 velocity{0};
    void fields(FieldVisitor& v) override { v("velocity", velocity); }
    void FixedUpdate() override {
        Rigidbody& body = *GetComponent<Rigidbody>();
        body.setVelocity(Vec3(velocity.x, body.velocity().y, velocity.z));
    }
};

inline void registerPhysicsTestClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    registerTestClasses();
    ClassRegistry::instance().add<ContactLog, Behaviour>("ContactLog");
    ClassRegistry::instance().add<LetGo, Behaviour>("LetGo");
    ClassRegistry::instance().add<Driver, Behaviour>("Driver");
    ClassRegistry::instance().add<Runner, Behaviour>("Runner");
    ClassRegistry::instance().add<StepDriver, Behaviour>("StepDriver");
    ClassRegistry::instance().add<StepTrail, Behaviour>("StepTrail");
}

class PhysicsTest : public GameTest {
protected:
    void SetUp() override {
        registerPhysicsTestClasses();
        GameTest::SetUp();
    }
    RunOptions options() override {
        RunOptions o = GameTest::options();
        o.frameTime = 0.02;  // one physics step a frame
        return o;
    }
    Physics& physics() { return engine().system<Physics>(); }
    Rigidbody& body(std::string_view path) { return component<Rigidbody>(path); }
    Vec3 at(std::string_view path) { return object(path).transform().position(); }
};

// A static floor, 40 × 40 m with its top at y = 0.
inline constexpr const char* kFloor =
    R"({"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]})";

}  // namespace hound::test
