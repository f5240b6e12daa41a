// The world's structure: Bullet's world, the bodies and colliders that join and
// leave it, and the marks of what the game changed, settled before a step or query.
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Broadphase.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Paths.h"

namespace hound::physics {

namespace {

// A contact with a terrain takes the normal of the surface where the triangles meet
// smoothly, not the normal of a triangle's edge: a body sliding or driven across the
// ground would otherwise be thrown up where it crosses from one triangle to the next.
// (Each side comes as the part that touched: a terrain's triangle, in its object.)
bool onTerrain(const btCollisionObjectWrapper* w) {
    return w->getCollisionObject()->getCollisionShape()->getShapeType() == TERRAIN_SHAPE_PROXYTYPE;
}
bool smoothTerrainContact(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int partA, int indexA,
                          const btCollisionObjectWrapper* b, int partB, int indexB) {
    if (onTerrain(a))
        btAdjustInternalEdgeContacts(cp, a, b, partA, indexA);
    else if (onTerrain(b))
        btAdjustInternalEdgeContacts(cp, b, a, partB, indexB);
    return false;
}

}  // namespace

// Pairs Bullet may test: layers that collide, something that moves in the pair,
// and, between two things that do not react to contacts (static, kinematic), only
// when one of them is a trigger. Never two parts of one body.
struct PairFilter final : btOverlapFilterCallback {
    explicit PairFilter(const PhysicsWorld& w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const ObjectTag& a = tagOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        const ObjectTag& b = tagOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (a.body && a.body == b.body) return false;
        if (!((world.collisionMatrix[static_cast<std::size_t>(a.layer)] >> b.layer) & 1u)) return false;
        if (a.motion == Motion::Dynamic || b.motion == Motion::Dynamic) return true;
        return (a.trigger || b.trigger) && !(a.motion == Motion::Static && b.motion == Motion::Static);
    }
    const PhysicsWorld& world;
};

PhysicsWorld::PhysicsWorld() {
    collisionMatrix.fill(~0u);
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
    CapsuleBoxAlgorithm::registerOn(*dispatcher_, capsuleBox_, boxCapsule_);
    broadphase_ = makeBroadphase();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<DynamicsWorld>(*this, dispatcher_.get(), broadphase_.get(), solver_.get(),
                                             configuration_.get());
    filter_ = std::make_unique<PairFilter>(*this);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Static things get their bounds refreshed when they are moved, not every step.
    world_->setForceUpdateAllAabbs(false);
    world_->setGravity(bt(gravity_));
    gContactAddedCallback = smoothTerrainContact;
}

PhysicsWorld::~PhysicsWorld() {
    for (auto& b : bodies_)
        if (b->inWorld) world_->removeRigidBody(b->body.get());
    for (auto& c : colliders_)
        if (c->object) world_->removeCollisionObject(c->object.get());
}

void PhysicsWorld::setGravity(Vec3 g) {
    gravity_ = g;
    world_->setGravity(bt(g));
    for (auto& b : bodies_) {
        b->configChanged = true;
        list(*b);
    }
}

void PhysicsWorld::list(BodyRecord& b) {
    if (b.listed) return;
    b.listed = true;
    listedBodies_.push_back(&b);
}

void PhysicsWorld::markDirty(BodyRecord& b) {
    if (b.dirty) return;
    b.dirty = true;
    dirtyBodies_.push_back(&b);
    structureDirty_ = true;
}

void PhysicsWorld::markDirty(ColliderRecord& c) {
    if (c.dirty) return;
    c.dirty = true;
    dirtyColliders_.push_back(&c);
    structureDirty_ = true;
}

// --- what the game changed ------------------------------------------------------------

void PhysicsWorld::bodyChanged(Rigidbody& rb) {
    rb.record_->configChanged = true;
    list(*rb.record_);
}

void PhysicsWorld::bodyAsked(Rigidbody& rb) { list(*rb.record_); }

void PhysicsWorld::colliderChanged(Collider& c) { markDirty(*c.record_); }

void PhysicsWorld::noteMoved(ColliderRecord& c) {
    if (c.moved) return;
    c.moved = true;
    movedColliders_.push_back(&c);
}

void ObjectWatch::transformChanged(Transform&) { world->transformChanged(*this); }

void PhysicsWorld::transformChanged(const ObjectWatch& on) {
    if (BodyRecord* b = on.body) {
        b->moved = true;
        list(*b);
    }
    for (ColliderRecord* c : on.colliders) noteMoved(*c);
}

void PhysicsWorld::rewatch(GameObject& g) {
    BodyRecord* body = nullptr;
    std::vector<ColliderRecord*> colliders;
    for (const auto& comp : g.components()) {
        if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->record_) body = rb->record_;
        else if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->record_) colliders.push_back(c->record_);
    }
    auto found = watches_.find(&g);
    HOUND_ASSERT(!g.transform().watcher() || (found != watches_.end() && g.transform().watcher() == found->second.get()),
                 "a transform watched by another");
    if (!body && colliders.empty()) {
        g.transform().setWatcher(nullptr);
        if (found != watches_.end()) watches_.erase(found);
        return;
    }
    if (found == watches_.end()) found = watches_.emplace(&g, std::make_unique<ObjectWatch>()).first;
    ObjectWatch& w = *found->second;
    w.world = this;
    w.body = body;
    w.colliders = std::move(colliders);
    g.transform().setWatcher(&w);
}

// --- joining and leaving ---------------------------------------------------------------

void PhysicsWorld::addBody(Rigidbody& component) {
    auto rec = std::make_unique<BodyRecord>();
    BodyRecord& b = *rec;
    b.component = &component;
    b.transform = &component.transform();
    b.sequence = component.sequence();
    b.joined = ++joins_;
    b.tag.body = &b;
    component.record_ = &b;
    bodies_.push_back(std::move(rec));
    dirtyBodies_.push_back(&b);
    structureDirty_ = true;
    rewatch(component.gameObject());
    // What joins is placed where its transform stands at the next step, as if moved there.
    b.moved = true;
    list(b);
    // The colliders below it may now move with it instead of with an outer body or not at all.
    forEachInHierarchy(component.gameObject(), [&](GameObject& g) {
        for (const auto& comp : g.components())
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->record_) markDirty(*c->record_);
    });
}

void PhysicsWorld::removeBody(Rigidbody& component) {
    BodyRecord* b = component.record_;
    // The velocities stay with the component, for when it joins again.
    component.velocity_ = component.velocity();
    component.angularVelocity_ = component.angularVelocity();
    component.body_ = nullptr;
    component.record_ = nullptr;
    removeFromWorld(*b);
    for (auto& c : colliders_)
        if (c->body == b) {
            // Its parts fall to an outer body or stand still; a trigger is re-placed.
            if (c->object) {
                std::erase(riders_, c.get());
                rays_.remove(c->tag);
                world_->removeCollisionObject(c->object.get());
                c->object.reset();
            }
            c->body = nullptr;
            markDirty(*c);
        }
    std::erase(dirtyBodies_, b);
    std::erase(listedBodies_, b);
    std::erase_if(bodies_, [b](const auto& r) { return r.get() == b; });
    rewatch(component.gameObject());
}

void PhysicsWorld::addCollider(Collider& component) {
    auto rec = std::make_unique<ColliderRecord>();
    ColliderRecord& c = *rec;
    c.component = &component;
    c.sequence = component.sequence();
    c.joined = ++joins_;
    c.tag.collider = &c;
    component.record_ = &c;
    colliders_.push_back(std::move(rec));
    dirtyColliders_.push_back(&c);
    structureDirty_ = true;
    rewatch(component.gameObject());
    // Once settled, it is placed anew at the next step, as if moved: Bullet's bounds of
    // a standalone one then take in the contact margin, as those of moving things do.
    noteMoved(c);
}

void PhysicsWorld::removeCollider(Collider& component) {
    ColliderRecord* c = component.record_;
    component.record_ = nullptr;
    detachCollider(*c);
    // Its contacts end without an exit call, as when its object is switched off. The
    // pairs stay in place (events may point at them) and are dropped at the next step.
    for (auto* list : {&touching_, &previous_})
        for (TouchingPair& p : *list)
            if (p.a == c || p.b == c) p.a = p.b = nullptr;
    std::erase(dirtyColliders_, c);
    std::erase(movedColliders_, c);
    std::erase_if(colliders_, [c](const auto& r) { return r.get() == c; });
    rewatch(component.gameObject());
}

void PhysicsWorld::detachCollider(ColliderRecord& c) {
    if (c.object) {
        std::erase(terrains_, &c);
        std::erase(riders_, &c);
        rays_.remove(c.tag);
        world_->removeCollisionObject(c.object.get());
        c.object.reset();
    }
    if (c.body) {
        BodyRecord& b = *c.body;
        if (std::find(b.solids.begin(), b.solids.end(), &c) != b.solids.end()) {
            // The body still holds the shape: take the body out until it is rebuilt.
            std::erase(b.solids, &c);
            removeFromWorld(b);
            if (b.compound) {
                b.body->setCollisionShape(&b.empty);
                b.compound.reset();
            }
            markDirty(b);
        }
        c.body = nullptr;
    }
}

BodyRecord* PhysicsWorld::bodyFor(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->record_) return rb->record_;
    return nullptr;
}

Motion PhysicsWorld::motionOf(const BodyRecord* b) const {
    if (!b) return Motion::Static;
    return b->component->isKinematic() ? Motion::Kinematic : Motion::Dynamic;
}

// --- settling the structure ---------------------------------------------------------

void PhysicsWorld::flush() {
    if (!structureDirty_) return;
    structureDirty_ = false;
    // Colliders first, in the order they joined: static ones go into the world now,
    // parts of bodies wait for their body.
    std::vector<ColliderRecord*> colliders;
    colliders.swap(dirtyColliders_);
    for (ColliderRecord* c : colliders) settleCollider(*c);
    std::vector<BodyRecord*> bodies;
    bodies.swap(dirtyBodies_);
    std::sort(bodies.begin(), bodies.end(),
              [](const BodyRecord* a, const BodyRecord* b) { return a->sequence < b->sequence; });
    for (BodyRecord* b : bodies) rebuildBody(*b);
    if (structureDirty_) flush();
}

void PhysicsWorld::settleCollider(ColliderRecord& c) {
    c.dirty = false;
    detachCollider(c);
    Collider& comp = *c.component;
    GameObject& g = comp.gameObject();
    BodyRecord* body = bodyFor(comp);
    ColliderGeometry geo = comp.geometry();
    bool terrain = geo.kind == ColliderGeometry::Kind::HeightField;
    if (terrain && body) {
        engine().log.warning("TerrainCollider on \"" + objectPath(g) + "\" stays static: a height field cannot move with a Rigidbody");
        body = nullptr;
    }
    bool asHull = false;
    if (geo.kind == ColliderGeometry::Kind::TriangleMesh && body) {
        engine().log.warning("MeshCollider on \"" + objectPath(g) +
                             "\" moves with a Rigidbody, so it collides as the convex hull of its vertices");
        asHull = true;
    }
    c.tag = ObjectTag{};
    c.tag.layer = g.layer();
    c.tag.layerBits = 1u << g.layer();
    c.tag.trigger = comp.isTrigger();
    if (!buildShape(c, asHull)) return;  // nothing to collide with (a mesh collider given no mesh yet)
    if (comp.isTrigger() || !body) {
        c.body = body;
        c.tag.collider = &c;
        c.tag.body = body;
        c.tag.motion = motionOf(body);
        placeStandalone(c);
        // A trigger on a body follows it every step.
        if (body)
            riders_.insert(std::lower_bound(riders_.begin(), riders_.end(), c.joined,
                                            [](const ColliderRecord* r, std::uint64_t j) { return r->joined < j; }),
                           &c);
    } else {
        c.body = body;
        auto at = std::lower_bound(body->solids.begin(), body->solids.end(), c.sequence,
                                   [](const ColliderRecord* r, std::uint64_t s) { return r->sequence < s; });
        body->solids.insert(at, &c);
        markDirty(*body);
    }
}

void PhysicsWorld::placeStandalone(ColliderRecord& c) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(c.shape.shape.get());
    o->setWorldTransform(shapeWorldPose(c));
    o->setInterpolationWorldTransform(o->getWorldTransform());
    o->setUserPointer(&c.tag);
    o->setFriction(c.component->friction());
    o->setRestitution(c.component->bounciness());
    int flags = c.tag.motion == Motion::Static ? btCollisionObject::CF_STATIC_OBJECT
                                               : btCollisionObject::CF_KINEMATIC_OBJECT;
    if (c.tag.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (c.shape.edges) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;  // smoothTerrainContact
    o->setCollisionFlags(flags);
    int layer = c.tag.layer;
    HOUND_ASSERT(world_->getNumCollisionObjects() + 1 < static_cast<int>(kMaxObjects),
                 "more bodies and static colliders than the physics broadphase has room for (kMaxObjects)");
    world_->addCollisionObject(o.get(), static_cast<int>(1u << layer),
                               static_cast<int>(collisionMatrix[static_cast<std::size_t>(layer)]));
    // Static things sleep: they are tested only against what moves.
    o->forceActivationState(c.tag.motion == Motion::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    c.tag.object = o.get();
    rays_.insert(c.tag, c.tag.motion != Motion::Static);
    c.object = std::move(o);
    if (c.tag.motion == Motion::Static && !c.tag.trigger && c.terrain)
        terrains_.push_back(&c);
}

void PhysicsWorld::addToWorld(BodyRecord& b) {
    if (b.inWorld) return;
    int layer = b.applied.layer;
    HOUND_ASSERT(world_->getNumCollisionObjects() + 1 < static_cast<int>(kMaxObjects),
                 "more bodies and static colliders than the physics broadphase has room for (kMaxObjects)");
    world_->addRigidBody(b.body.get(), static_cast<int>(1u << layer),
                         static_cast<int>(collisionMatrix[static_cast<std::size_t>(layer)]));
    bool neverSleeps = b.kinematic || b.applied.sleepThreshold <= 0;
    b.body->forceActivationState(neverSleeps ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    b.body->setDeactivationTime(0);
    b.inWorld = true;
    b.tag.object = b.body.get();
    rays_.insert(b.tag, true);
}

void PhysicsWorld::removeFromWorld(BodyRecord& b) {
    if (!b.inWorld) return;
    rays_.remove(b.tag);
    world_->removeRigidBody(b.body.get());
    b.inWorld = false;
}

void PhysicsWorld::refilter() {
    // Putting everything back in anew drops the pairs the matrix no longer allows.
    for (auto& b : bodies_) {
        removeFromWorld(*b);
        markDirty(*b);
    }
    for (auto& c : colliders_) markDirty(*c);
}

}  // namespace hound::physics
