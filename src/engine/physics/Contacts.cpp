#include <algorithm>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace hound::physics {

namespace {

// Two solid colliders touch from the moment Bullet keeps a point between them (within
// its contact distance, about 2 cm, when the solver starts to act on them) until it
// drops the last: resting contacts do not flicker, and an impact is seen at the
// speed it comes in. Triggers are entered only when the shapes overlap.
constexpr float kContactOffset = std::numeric_limits<float>::infinity();

bool before(const TouchingPair& x, const TouchingPair& y) {
    return x.a->sequence != y.a->sequence ? x.a->sequence < y.a->sequence : x.b->sequence < y.b->sequence;
}

Vec3 stepVelocityOf(const ColliderRecord& c) { return c.body ? c.body->stepVelocity : Vec3(0); }

}  // namespace

void PhysicsWorld::collectContacts() {
    previous_.swap(touching_);
    touching_.clear();
    events_.clear();
    samples_.clear();
    // With no behaviour to tell, nothing is gathered; one that comes later hears
    // what touches then begin.
    if (!engine().world.listensForContacts()) {
        previous_.clear();
        return;
    }
    // Pairs of colliders that left the world since are gone without an exit.
    std::erase_if(previous_, [](const TouchingPair& p) { return !p.a; });
    int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        bool trigger = static_cast<const ObjectTag*>(o0->getUserPointer())->trigger ||
                       static_cast<const ObjectTag*>(o1->getUserPointer())->trigger;
        float limit = trigger ? 0.0f : kContactOffset;
        // A manifold holds at most four points; those of one pair of colliders (parts
        // of compound bodies make several pairs) are kept together.
        struct Point {
            ColliderRecord* a;
            ColliderRecord* b;
            ContactSample sample;
            float impulse;
        } found[MANIFOLD_CACHE_SIZE];
        int n = 0;
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            if (p.getDistance() > limit) continue;
            ColliderRecord* c0 = colliderOf(o0, p.m_index0);
            ColliderRecord* c1 = colliderOf(o1, p.m_index1);
            if (!c0 || !c1) continue;
            bool swapped = c1->sequence < c0->sequence;
            // Bullet's normal points from body 1 toward body 0.
            Vec3 normalOnA = vec(p.m_normalWorldOnB) * (swapped ? -1.0f : 1.0f);
            found[n++] = {swapped ? c1 : c0, swapped ? c0 : c1,
                          {(vec(p.getPositionWorldOnA()) + vec(p.getPositionWorldOnB())) * 0.5f, normalOnA,
                           p.getDistance()},
                          p.getAppliedImpulse()};
        }
        for (int j = 0; j < n; ++j) {
            if (!found[j].a) continue;
            TouchingPair& pair = touching_.emplace_back();
            pair.a = found[j].a;
            pair.b = found[j].b;
            pair.trigger = trigger;
            pair.first = static_cast<std::uint32_t>(samples_.size());
            for (int k = j; k < n; ++k) {
                if (found[k].a != pair.a || found[k].b != pair.b) continue;
                samples_.push_back(found[k].sample);
                pair.impulseOnA += found[k].sample.normal * found[k].impulse;
                ++pair.count;
                found[k].a = nullptr;
            }
        }
    }
    std::sort(touching_.begin(), touching_.end(), before);

    // What ended, what began and what goes on, in that order: a zone left by one thing
    // and entered by another in the same step ends up occupied.
    auto merge = [&](auto&& onlyPrevious, auto&& onlyNow, auto&& both) {
        std::size_t i = 0, j = 0;
        while (i < previous_.size() || j < touching_.size()) {
            if (j == touching_.size() || (i < previous_.size() && before(previous_[i], touching_[j]))) {
                onlyPrevious(previous_[i++]);
            } else if (i == previous_.size() || before(touching_[j], previous_[i])) {
                onlyNow(touching_[j++]);
            } else {
                both(touching_[j]);
                ++i;
                ++j;
            }
        }
    };
    auto none = [](const TouchingPair&) {};
    merge([&](const TouchingPair& p) { events_.push_back({Event::Exit, &p}); }, none, none);
    merge(none, [&](const TouchingPair& p) { events_.push_back({Event::Enter, &p}); }, none);
    merge(none, none, [&](const TouchingPair& p) {
        if (!p.trigger) events_.push_back({Event::Stay, &p});
    });
}

namespace {

// The objects that `c` reports its contacts to: its own, and its body's when that is another.
struct Receivers {
    GameObject* objects[2] = {nullptr, nullptr};
    explicit Receivers(const ColliderRecord& c) {
        objects[0] = &c.component->gameObject();
        if (c.body && &c.body->component->gameObject() != objects[0]) objects[1] = &c.body->component->gameObject();
    }
    // Whether any behaviour there takes contacts (most colliders have none to tell).
    bool listening() const {
        for (GameObject* g : objects) {
            if (!g || !g->activeInHierarchy()) continue;
            for (const auto& comp : g->components())
                if (comp->classInfo().has(kHookContacts)) return true;
        }
        return false;
    }
};

// Calls `fn` on every behaviour that takes contacts on the objects that `c` reports to.
template <class F>
void forEachReceiver(const Receivers& r, F&& fn) {
    for (GameObject* g : r.objects) {
        if (!g || !g->activeInHierarchy()) continue;
        // A behaviour added during a call waits for the next contact.
        std::size_t n = g->components().size();
        for (std::size_t k = 0; k < n && k < g->components().size(); ++k) {
            Component* comp = g->components()[k].get();
            if (!comp->classInfo().has(kHookContacts)) continue;
            auto* b = static_cast<Behaviour*>(comp);
            if (b->awoken()) fn(*b);
        }
    }
}

Collision collisionFor(const TouchingPair& pair, const std::vector<ContactSample>& samples, bool selfIsA, bool exit) {
    ColliderRecord& self = selfIsA ? *pair.a : *pair.b;
    ColliderRecord& other = selfIsA ? *pair.b : *pair.a;
    Collision col;
    col.collider = Ref<Collider>(other.component);
    Rigidbody* body = other.body ? other.body->component : nullptr;
    col.rigidbody = Ref<Rigidbody>(body);
    GameObject& g = body ? body->gameObject() : other.component->gameObject();
    col.gameObject = Ref<GameObject>(&g);
    col.transform = Ref<Transform>(&g.transform());
    col.relativeVelocity = stepVelocityOf(other) - stepVelocityOf(self);
    if (exit) return col;
    float sign = selfIsA ? 1.0f : -1.0f;
    col.contactCount = pair.count;
    for (std::size_t k = 0; k < pair.count; ++k) {
        const ContactSample& s = samples[pair.first + k];
        col.contacts[k] = ContactPoint{s.point, s.normal * sign, s.separation, self.component, other.component};
    }
    col.impulse = pair.impulseOnA * sign;
    return col;
}

}  // namespace

void PhysicsWorld::deliverContacts() {
    // A call may switch off a collider: removeCollider then clears its pairs, and
    // what remains for them is dropped.
    for (std::size_t i = 0; i < events_.size(); ++i) {
        const Event& e = events_[i];
        for (int side = 0; side < 2; ++side) {
            const TouchingPair& pair = *e.pair;
            if (!pair.a || !pair.b) break;
            bool selfIsA = side == 0;
            Receivers self(selfIsA ? *pair.a : *pair.b);
            if (!self.listening()) continue;
            Collider& other = *(selfIsA ? pair.b : pair.a)->component;
            if (pair.trigger) {
                if (e.kind == Event::Enter) forEachReceiver(self, [&](Behaviour& b) { b.OnTriggerEnter(other); });
                else if (e.kind == Event::Exit) forEachReceiver(self, [&](Behaviour& b) { b.OnTriggerExit(other); });
                continue;
            }
            Collision col = collisionFor(pair, samples_, selfIsA, e.kind == Event::Exit);
            switch (e.kind) {
                case Event::Enter: forEachReceiver(self, [&](Behaviour& b) { b.OnCollisionEnter(col); }); break;
                case Event::Stay: forEachReceiver(self, [&](Behaviour& b) { b.OnCollisionStay(col); }); break;
                case Event::Exit: forEachReceiver(self, [&](Behaviour& b) { b.OnCollisionExit(col); }); break;
            }
        }
    }
    events_.clear();
}

}  // namespace hound::physics
