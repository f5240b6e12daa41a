#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btAxisSweep3.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/HeightField.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Paths.h"

namespace hound::physics {

namespace {

btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Vec3 vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quat quat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

Vec3 absScale(Vec3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

// Axes frozen by constraints give 0, free ones 1.
btVector3 linearFactor(unsigned c) {
    auto free = [c](RigidbodyConstraints axis) { return (c & static_cast<unsigned>(axis)) ? 0.0f : 1.0f; };
    return {free(RigidbodyConstraints::FreezePositionX), free(RigidbodyConstraints::FreezePositionY),
            free(RigidbodyConstraints::FreezePositionZ)};
}
btVector3 angularFactor(unsigned c) {
    auto free = [c](RigidbodyConstraints axis) { return (c & static_cast<unsigned>(axis)) ? 0.0f : 1.0f; };
    return {free(RigidbodyConstraints::FreezeRotationX), free(RigidbodyConstraints::FreezeRotationY),
            free(RigidbodyConstraints::FreezeRotationZ)};
}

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

// Bullet's hull shapes grow by their margin; ours keep close to the given points.
constexpr float kHullMargin = 0.01f;

// The broadphase is sweep and prune, its pools sized once: room for this many bodies
// and standalone colliders at once, within this box (metres; a thing beyond it still
// collides, but is sorted as if it stood at the edge).
constexpr unsigned kMaxObjects = 32768;
const btVector3 kWorldMin(-5000, -1000, -5000), kWorldMax(5000, 1000, 5000);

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
    boxCapsule_.m_swapped = true;
    dispatcher_->registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsuleBox_);
    dispatcher_->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &boxCapsule_);
    // Most things move a little each step and keep their neighbours: sweep and prune
    // follows that for the cost of the moves alone.
    broadphase_ = std::make_unique<bt32BitAxisSweep3>(kWorldMin, kWorldMax, kMaxObjects, nullptr, true);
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
}

// --- joining and leaving ------------------------------------------------------------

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

void PhysicsWorld::addBody(Rigidbody& component) {
    auto rec = std::make_unique<BodyRecord>();
    BodyRecord& b = *rec;
    b.component = &component;
    b.sequence = component.sequence();
    b.tag.body = &b;
    b.fieldVelocity = component.velocity;
    b.fieldAngularVelocity = component.angularVelocity;
    component.record = &b;
    bodies_.push_back(std::move(rec));
    dirtyBodies_.push_back(&b);
    structureDirty_ = true;
    // The colliders below it may now move with it instead of with an outer body or not at all.
    forEachInHierarchy(component.gameObject(), [&](GameObject& g) {
        for (const auto& comp : g.components())
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->record) markDirty(*c->record);
    });
}

void PhysicsWorld::removeBody(Rigidbody& component) {
    BodyRecord* b = component.record;
    component.record = nullptr;
    removeFromWorld(*b);
    for (auto& c : colliders_)
        if (c->body == b) {
            // Its parts fall to an outer body or stand still; a trigger is re-placed.
            if (c->object) {
                rays_.remove(c->tag);
                world_->removeCollisionObject(c->object.get());
                c->object.reset();
            }
            c->body = nullptr;
            markDirty(*c);
        }
    std::erase(dirtyBodies_, b);
    std::erase_if(bodies_, [b](const auto& r) { return r.get() == b; });
}

void PhysicsWorld::addCollider(Collider& component) {
    auto rec = std::make_unique<ColliderRecord>();
    ColliderRecord& c = *rec;
    c.component = &component;
    c.sequence = component.sequence();
    c.tag.collider = &c;
    component.record = &c;
    colliders_.push_back(std::move(rec));
    dirtyColliders_.push_back(&c);
    structureDirty_ = true;
}

void PhysicsWorld::removeCollider(Collider& component) {
    ColliderRecord* c = component.record;
    component.record = nullptr;
    detachCollider(*c);
    // Its contacts end without an exit call, as when its object is switched off. The
    // pairs stay in place (events may point at them) and are dropped at the next step.
    for (auto* list : {&touching_, &previous_})
        for (TouchingPair& p : *list)
            if (p.a == c || p.b == c) p.a = p.b = nullptr;
    std::erase(dirtyColliders_, c);
    std::erase_if(colliders_, [c](const auto& r) { return r.get() == c; });
}

void PhysicsWorld::detachCollider(ColliderRecord& c) {
    if (c.object) {
        std::erase(terrains_, &c);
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
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->record) return rb->record;
    return nullptr;
}

Motion PhysicsWorld::motionOf(const BodyRecord* b) const {
    if (!b) return Motion::Static;
    return b->component->isKinematic ? Motion::Kinematic : Motion::Dynamic;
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
    c.tag.trigger = comp.isTrigger;
    if (!buildShape(c, asHull)) return;  // nothing to collide with (a mesh collider given no mesh yet)
    if (comp.isTrigger || !body) {
        c.body = body;
        c.tag.collider = &c;
        c.tag.body = body;
        c.tag.motion = motionOf(body);
        placeStandalone(c);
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
    o->setFriction(c.component->friction);
    o->setRestitution(c.component->bounciness);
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
    rays_.insert(c.tag);
    c.object = std::move(o);
    if (c.tag.motion == Motion::Static && !c.tag.trigger && c.key.kind == ColliderGeometry::Kind::HeightField)
        terrains_.push_back(&c);
}

btTransform PhysicsWorld::shapeWorldPose(const ColliderRecord& c) const {
    const Transform& t = c.component->transform();
    btTransform object(bt(t.rotation()), bt(t.position()));
    return object * c.shape.offset;
}

btTransform PhysicsWorld::bodyFrame(const BodyRecord& b) const {
    const Transform& t = b.component->transform();
    Quat r = t.rotation();
    return btTransform(bt(r), bt(t.position() + r * b.centerOfMass));
}

void PhysicsWorld::rebuildBody(BodyRecord& b) {
    b.dirty = false;
    removeFromWorld(b);
    Rigidbody& rb = *b.component;
    const Transform& t = rb.transform();
    btTransform object(bt(t.rotation()), bt(t.position()));
    btTransform toObject = object.inverse();

    // Parts in the object's frame, then the centre of mass among them, weighed by volume.
    btVector3 com(0, 0, 0);
    float volume = 0;
    for (ColliderRecord* c : b.solids) {
        bool own = &c->component->gameObject() == &rb.gameObject();
        c->local = own ? c->shape.offset : toObject * shapeWorldPose(*c);
        float w = std::max(c->shape.volume, 1e-9f);
        com += c->local.getOrigin() * w;
        volume += w;
    }
    if (b.solids.size() == 1) com = b.solids[0]->local.getOrigin();
    else if (volume > 0) com /= volume;
    b.centerOfMass = vec(com);

    btCollisionShape* shape = &b.empty;
    b.compound.reset();
    b.usesCompound = false;
    if (b.solids.size() == 1 && std::fabs(b.solids[0]->local.getRotation().w()) > 1 - 1e-6f) {
        shape = b.solids[0]->shape.shape.get();
    } else if (!b.solids.empty()) {
        b.compound = std::make_unique<btCompoundShape>(b.solids.size() > 8);
        for (ColliderRecord* c : b.solids) {
            btTransform child = c->local;
            child.setOrigin(child.getOrigin() - com);
            b.compound->addChildShape(child, c->shape.shape.get());
        }
        shape = b.compound.get();
        b.usesCompound = true;
    }

    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b.tag);
        b.body->setLinearVelocity(bt(rb.velocity));
        b.body->setAngularVelocity(bt(rb.angularVelocity * kDeg2Rad));
    } else {
        b.body->setCollisionShape(shape);
    }
    int flags = b.body->getCollisionFlags();
    if (b.solids.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    else flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    b.body->setCollisionFlags(flags);
    if (!b.solids.empty()) {
        b.body->setFriction(b.solids[0]->component->friction);
        b.body->setRestitution(b.solids[0]->component->bounciness);
    }
    // A body that moves more than an eighth of its thickness in one step is swept (with
    // a sphere about as thick as it) so that it neither tunnels through thin things nor
    // sinks deep into what it lands on.
    if (!b.solids.empty()) {
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 half = (hi - lo) * 0.5f;
        float thin = std::min({half.x(), half.y(), half.z()});
        b.body->setCcdMotionThreshold(thin * 0.25f);
        b.body->setCcdSweptSphereRadius(thin * 0.9f);
    }
    btTransform frame = bodyFrame(b);
    b.body->setWorldTransform(frame);
    b.body->setInterpolationWorldTransform(frame);
    b.applied.layer = -1;  // configure from scratch
    configureBody(b);
    addToWorld(b);
}

// Gives the body the game's settings; it must be out of the world.
void PhysicsWorld::configureBody(BodyRecord& b) {
    Rigidbody& rb = *b.component;
    btRigidBody& body = *b.body;
    BodyRecord::Applied& a = b.applied;
    a.mass = rb.mass;
    a.drag = rb.drag;
    a.angularDrag = rb.angularDrag;
    a.sleepThreshold = rb.sleepThreshold;
    a.kinematic = rb.isKinematic;
    a.gravity = rb.useGravity;
    a.constraints = static_cast<unsigned>(rb.constraints);
    a.layer = rb.gameObject().layer();
    a.gravityVector = gravity_;
    b.tag.layer = a.layer;
    b.tag.layerBits = 1u << a.layer;
    for (const ColliderRecord* c : b.solids) b.tag.layerBits |= 1u << c->tag.layer;
    b.tag.motion = a.kinematic ? Motion::Kinematic : Motion::Dynamic;

    int flags = body.getCollisionFlags();
    // The mass decides Bullet's static flag, so it is given after the kinematic one.
    if (a.kinematic) {
        // Bullet's kinematic bodies are massless, moved by their transform each step.
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        btVector3 inertia(0, 0, 0);
        if (b.solids.empty())
            inertia = btVector3(1, 1, 1) * (a.mass / 6);  // a 1 m cube of that mass
        else
            body.getCollisionShape()->calculateLocalInertia(a.mass, inertia);
        body.setMassProps(a.mass, inertia);
    }
    body.setFlags(a.gravity ? body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY : body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(a.gravity && !a.kinematic ? bt(gravity_) : btVector3(0, 0, 0));
    body.setDamping(a.drag, a.angularDrag);
    body.setLinearFactor(linearFactor(a.constraints));
    body.setAngularFactor(angularFactor(a.constraints));
    // Bullet keeps the velocity it has along a newly frozen axis; a frozen axis has none.
    body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
    body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
    body.setSleepingThresholds(a.sleepThreshold, a.sleepThreshold);
    // A body that cannot turn has no gyroscopic torque to work out.
    bool turns = (a.constraints & static_cast<unsigned>(RigidbodyConstraints::FreezeRotation)) !=
                 static_cast<unsigned>(RigidbodyConstraints::FreezeRotation);
    body.setFlags(turns ? body.getFlags() | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY
                        : body.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    body.updateInertiaTensor();
}

void PhysicsWorld::addToWorld(BodyRecord& b) {
    if (b.inWorld) return;
    int layer = b.applied.layer;
    HOUND_ASSERT(world_->getNumCollisionObjects() + 1 < static_cast<int>(kMaxObjects),
                 "more bodies and static colliders than the physics broadphase has room for (kMaxObjects)");
    world_->addRigidBody(b.body.get(), static_cast<int>(1u << layer),
                         static_cast<int>(collisionMatrix[static_cast<std::size_t>(layer)]));
    bool neverSleeps = b.applied.kinematic || b.applied.sleepThreshold <= 0;
    b.body->forceActivationState(neverSleeps ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    b.body->setDeactivationTime(0);
    b.inWorld = true;
    b.tag.object = b.body.get();
    rays_.insert(b.tag);
}

void PhysicsWorld::removeFromWorld(BodyRecord& b) {
    if (!b.inWorld) return;
    rays_.remove(b.tag);
    world_->removeRigidBody(b.body.get());
    b.inWorld = false;
}

// --- shapes ---------------------------------------------------------------------------

bool PhysicsWorld::buildShape(ColliderRecord& c, bool asHull) {
    Collider& comp = *c.component;
    ColliderGeometry geo = comp.geometry();
    Vec3 scale = comp.transform().lossyScale();
    Vec3 s = absScale(scale);
    Shape& out = c.shape;
    out = Shape{};
    ShapeKey& key = c.key;
    key = ShapeKey{geo.kind, geo.center, geo.halfExtents, geo.terrainSize, scale, geo.radius, geo.height, geo.axis,
                   geo.vertices.data(), geo.vertices.size(), geo.triangles.size(), geo.heightField,
                   comp.isTrigger, comp.friction, comp.bounciness};
    using Kind = ColliderGeometry::Kind;
    switch (geo.kind) {
        case Kind::Box: {
            Vec3 h = geo.halfExtents * s;
            out.shape = std::make_unique<btBoxShape>(bt(h));
            out.offset.setOrigin(bt(geo.center * scale));
            out.volume = 8 * h.x * h.y * h.z;
            break;
        }
        case Kind::Sphere: {
            float r = geo.radius * std::max({s.x, s.y, s.z});
            out.shape = std::make_unique<btSphereShape>(r);
            out.offset.setOrigin(bt(geo.center * scale));
            out.volume = 4.0f / 3.0f * kPi * r * r * r;
            break;
        }
        case Kind::Capsule: {
            int axis = static_cast<int>(geo.axis);
            float along = s[axis];
            float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            float r = geo.radius * across;
            float cylinder = std::max(geo.height * along - 2 * r, 0.0f);
            if (geo.axis == Axis::X) out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (geo.axis == Axis::Z) out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            else out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
            out.offset.setOrigin(bt(geo.center * scale));
            out.volume = kPi * r * r * cylinder + 4.0f / 3.0f * kPi * r * r * r;
            break;
        }
        case Kind::ConvexHull:
        case Kind::TriangleMesh: {
            if (geo.vertices.empty()) return false;
            out.points.reserve(geo.vertices.size() * 3);
            btVector3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
            for (Vec3 v : geo.vertices) {
                btVector3 p = bt(v * scale);
                lo.setMin(p);
                hi.setMax(p);
                out.points.insert(out.points.end(), {p.x(), p.y(), p.z()});
            }
            btVector3 extent = hi - lo;
            out.volume = extent.x() * extent.y() * extent.z();
            if (geo.kind == Kind::ConvexHull || asHull) {
                auto hull = std::make_unique<btConvexHullShape>(out.points.data(), static_cast<int>(geo.vertices.size()),
                                                                static_cast<int>(3 * sizeof(float)));
                hull->setMargin(kHullMargin);
                hull->optimizeConvexHull();
                // Faces and edges of their own make resting hulls settle as flat as boxes.
                hull->initializePolyhedralFeatures();
                out.shape = std::move(hull);
            } else {
                if (geo.triangles.empty()) return false;
                out.indices.assign(geo.triangles.begin(), geo.triangles.end());
                // A mirrored object turns its triangles inside out; keep their fronts outside.
                if (scale.x * scale.y * scale.z < 0)
                    for (std::size_t i = 0; i + 2 < out.indices.size(); i += 3) std::swap(out.indices[i + 1], out.indices[i + 2]);
                out.mesh = std::make_unique<btTriangleIndexVertexArray>(
                    static_cast<int>(out.indices.size() / 3), out.indices.data(), static_cast<int>(3 * sizeof(int)),
                    static_cast<int>(geo.vertices.size()), out.points.data(), static_cast<int>(3 * sizeof(float)));
                out.shape = std::make_unique<btBvhTriangleMeshShape>(out.mesh.get(), true);
            }
            break;
        }
        case Kind::HeightField: {
            const HeightField& f = *geo.heightField;
            float height = geo.terrainSize.y * s.y;
            out.points.resize(f.heights.size());
            float lo = 1e30f, hi = -1e30f;
            for (std::size_t i = 0; i < f.heights.size(); ++i) {
                out.points[i] = f.heights[i] * height;
                lo = std::min(lo, out.points[i]);
                hi = std::max(hi, out.points[i]);
            }
            if (hi - lo < 1e-4f) hi = lo + 1e-4f;  // Bullet wants some height range
            auto shape = std::make_unique<btHeightfieldTerrainShape>(f.samplesX, f.samplesZ, out.points.data(), lo, hi,
                                                                    1, false);
            float sizeX = geo.terrainSize.x * s.x, sizeZ = geo.terrainSize.z * s.z;
            shape->setLocalScaling(btVector3(sizeX / static_cast<float>(f.samplesX - 1), 1,
                                             sizeZ / static_cast<float>(f.samplesZ - 1)));
            shape->buildAccelerator();
            out.edges = std::make_unique<btTriangleInfoMap>();
            btGenerateInternalEdgeInfo(shape.get(), out.edges.get());
            // Bullet centres the field on its bounds; ours starts at the object's origin.
            out.offset.setOrigin(btVector3(sizeX / 2, (lo + hi) / 2, sizeZ / 2));
            out.volume = sizeX * sizeZ * (hi - lo);
            out.shape = std::move(shape);
            break;
        }
    }
    return true;
}

// --- the step -------------------------------------------------------------------------

// Changes of shape, layer and place that the game made since the last step.
void PhysicsWorld::checkColliders() {
    for (auto& rec : colliders_) {
        ColliderRecord& c = *rec;
        if (c.dirty) continue;
        Collider& comp = *c.component;
        Transform& t = comp.transform();
        ColliderGeometry geo = comp.geometry();
        ShapeKey now{geo.kind, geo.center, geo.halfExtents, geo.terrainSize, c.key.scale, geo.radius, geo.height,
                     geo.axis, geo.vertices.data(), geo.vertices.size(), geo.triangles.size(), geo.heightField,
                     comp.isTrigger, comp.friction, comp.bounciness};
        bool changed = !(now == c.key);
        bool ownsTransform = !c.body || &c.body->component->transform() != &t;
        if (!changed && t.hasChanged) {
            changed = t.lossyScale() != c.key.scale;
            if (!changed && c.body && !c.object && ownsTransform) {
                // A part on a child object: has it moved within the body, or left it?
                btTransform local = btTransform(bt(c.body->component->transform().rotation()),
                                                bt(c.body->component->transform().position()))
                                        .inverse() *
                                    shapeWorldPose(c);
                changed = (local.getOrigin() - c.local.getOrigin()).length2() > 1e-12f ||
                          std::fabs(std::fabs(local.getRotation().dot(c.local.getRotation())) - 1) > 1e-6f ||
                          !t.IsChildOf(c.body->component->transform());
            }
        }
        if (!changed && !c.body && ownsTransform && t.hasChanged) changed = bodyFor(comp) != nullptr;
        if (!changed && c.tag.layer != comp.gameObject().layer()) changed = true;
        if (changed) {
            markDirty(c);
        } else if (c.object && !c.body && t.hasChanged) {
            // A static collider moved by a script.
            c.object->setWorldTransform(shapeWorldPose(c));
            c.object->setInterpolationWorldTransform(c.object->getWorldTransform());
            world_->updateSingleAabb(c.object.get());
            rays_.moved(c.tag);
        }
        if (ownsTransform) t.hasChanged = false;
    }
}

void PhysicsWorld::syncBodiesIn(float dt, std::uint32_t stepsLeft) {
    for (auto& rec : bodies_) {
        BodyRecord& b = *rec;
        Rigidbody& rb = *b.component;
        btRigidBody& body = *b.body;
        Transform& t = rb.transform();
        const BodyRecord::Applied& a = b.applied;

        bool motionChanged = a.kinematic != rb.isKinematic || a.layer != rb.gameObject().layer();
        if (motionChanged || a.mass != rb.mass || a.drag != rb.drag || a.angularDrag != rb.angularDrag ||
            a.gravity != rb.useGravity || a.constraints != static_cast<unsigned>(rb.constraints) ||
            a.sleepThreshold != rb.sleepThreshold || a.gravityVector != gravity_) {
            // A body let go keeps the velocity its last kinematic move gave it.
            removeFromWorld(b);
            configureBody(b);
            addToWorld(b);
            if (motionChanged)
                for (auto& c : colliders_)
                    if (c->body == &b && c->object) c->tag.motion = b.tag.motion;
        }

        // Where the game put it.
        b.movedByTarget = false;
        b.driven = false;
        Vec3 targetVelocity(0);
        if (rb.pending.position || rb.pending.rotation) {
            Vec3 p = t.position();
            if (rb.pending.position) {
                // This step's share of the move: the rest of the way over the steps left for it.
                Rigidbody::Pending& m = rb.pending;
                if (m.stepsToPosition == 0) m.stepsToPosition = m.movedInStep ? 1 : std::max(stepsLeft, 1u);
                p += (*m.position - p) / static_cast<float>(m.stepsToPosition);
            }
            Quat q = rb.pending.rotation ? glm::normalize(*rb.pending.rotation) : t.rotation();
            if (a.kinematic) {
                btTransform frame(bt(q), bt(p + q * b.centerOfMass));
                // Bullet derives the kinematic velocity from the last and the new pose.
                targetVelocity = (vec(frame.getOrigin()) - vec(body.getWorldTransform().getOrigin())) / dt;
                body.setWorldTransform(frame);
                b.movedByTarget = true;
            } else {
                // Turned at once; driven to its new place by the step itself (below), so
                // that what is in its way stops it instead of being entered.
                btTransform frame(bt(q), bt(t.position() + q * b.centerOfMass));
                body.setWorldTransform(frame);
                body.setInterpolationWorldTransform(frame);
                body.activate(true);
                b.driven = rb.pending.position.has_value();
                b.drive = p - t.position();
            }
            if (rb.pending.position && --rb.pending.stepsToPosition == 0) rb.pending.position.reset();
            rb.pending.rotation.reset();
        } else if (t.hasChanged) {
            btTransform frame = bodyFrame(b);
            body.setWorldTransform(frame);
            body.setInterpolationWorldTransform(frame);
            if (!a.kinematic) body.activate(true);
        }
        t.hasChanged = false;

        if (a.kinematic) {
            b.stepVelocity = targetVelocity;
        } else {
            // Velocities the game wrote since the last step; frozen axes keep none.
            if (rb.velocity != b.fieldVelocity) {
                body.setLinearVelocity(bt(rb.velocity) * body.getLinearFactor());
                body.activate(true);
            }
            if (rb.angularVelocity != b.fieldAngularVelocity) {
                body.setAngularVelocity(bt(rb.angularVelocity * kDeg2Rad) * body.getAngularFactor());
                body.activate(true);
            }
            Rigidbody::Pending& p = rb.pending;
            if (p.velocityChange != Vec3(0) || p.impulse != Vec3(0)) {
                body.setLinearVelocity(body.getLinearVelocity() +
                                       (bt(p.velocityChange) + bt(p.impulse) / a.mass) * body.getLinearFactor());
                body.activate(true);
            }
            if (p.angularVelocityChange != Vec3(0)) {
                body.setAngularVelocity(body.getAngularVelocity() +
                                        bt(p.angularVelocityChange * kDeg2Rad) * body.getAngularFactor());
                body.activate(true);
            }
            if (p.angularImpulse != Vec3(0)) {
                body.applyTorqueImpulse(bt(p.angularImpulse));
                body.activate(true);
            }
            if (p.force != Vec3(0)) {
                body.applyCentralForce(bt(p.force));
                body.activate(true);
            }
            if (p.torque != Vec3(0) || p.angularAcceleration != Vec3(0)) {
                btVector3 torque = bt(p.torque);
                if (p.angularAcceleration != Vec3(0))
                    torque += body.getInvInertiaTensorWorld().inverse() * bt(p.angularAcceleration * kDeg2Rad);
                body.applyTorque(torque);
                body.activate(true);
            }
            if (p.wake) body.activate(true);
            if (p.sleep && a.sleepThreshold > 0) {
                body.setLinearVelocity(btVector3(0, 0, 0));
                body.setAngularVelocity(btVector3(0, 0, 0));
                body.setActivationState(ISLAND_SLEEPING);
            }
            if (b.driven) {
                // The move stands in for the body's own motion across gravity, which
                // would carry it on past where it was moved; along gravity it goes on
                // falling or resting. Drag does not shorten the move.
                btVector3 fall = up() * body.getLinearVelocity().dot(up());
                if (!a.gravity) fall.setZero();
                body.setLinearVelocity((bt(b.drive / dt) + fall) * body.getLinearFactor());
                body.setDamping(0, a.angularDrag);
            }
            b.stepVelocity = vec(body.getLinearVelocity());
        }
        rb.pending.force = rb.pending.impulse = rb.pending.velocityChange = Vec3(0);
        rb.pending.torque = rb.pending.angularImpulse = rb.pending.angularAcceleration = Vec3(0);
        rb.pending.angularVelocityChange = Vec3(0);
        rb.pending.wake = rb.pending.sleep = false;
    }
    // Triggers that ride on bodies follow their transforms.
    for (auto& rec : colliders_) {
        ColliderRecord& c = *rec;
        if (!c.object || !c.body) continue;
        c.object->setWorldTransform(shapeWorldPose(c));
        c.object->setInterpolationWorldTransform(c.object->getWorldTransform());
        world_->updateSingleAabb(c.object.get());
    }
}

void PhysicsWorld::syncBodiesOut(float dt) {
    for (auto& rec : bodies_) {
        BodyRecord& b = *rec;
        Rigidbody& rb = *b.component;
        btRigidBody& body = *b.body;
        if (b.driven) {
            // Of what the step did to a driven body it keeps only its speed along
            // gravity: the move was the game's, not momentum.
            btVector3 own = body.getLinearVelocity() - bt(b.drive / dt) * body.getLinearFactor();
            body.setLinearVelocity(b.applied.gravity ? up() * own.dot(up()) : btVector3(0, 0, 0));
            body.setDamping(b.applied.drag, b.applied.angularDrag);
        }
        if (!b.applied.kinematic ? body.isActive() : b.movedByTarget) {
            const btTransform& frame = body.getWorldTransform();
            Quat q = quat(frame.getRotation());
            Transform& t = rb.transform();
            t.setPositionAndRotation(vec(frame.getOrigin()) - q * b.centerOfMass, q);
            t.hasChanged = false;
        }
        rb.velocity = b.fieldVelocity = vec(body.getLinearVelocity());
        rb.angularVelocity = b.fieldAngularVelocity = vec(body.getAngularVelocity()) * kRad2Deg;
    }
}

void PhysicsWorld::step(float dt, std::uint32_t stepsLeft) {
    flush();
    checkColliders();
    flush();
    syncBodiesIn(dt, stepsLeft);
    // Exactly one step of dt: with no substeps Bullet takes the time as it is given.
    world_->stepSimulation(dt, 0, dt);
    ++steps;
    keepOnTerrain();
    rays_.staleMoving();
    syncBodiesOut(dt);
    collectContacts();
}

void PhysicsWorld::refilter() {
    // Putting everything back in anew drops the pairs the matrix no longer allows.
    for (auto& b : bodies_) {
        removeFromWorld(*b);
        markDirty(*b);
    }
    for (auto& c : colliders_) markDirty(*c);
}

void PhysicsWorld::syncTransforms() {
    flush();
    checkColliders();
    flush();
    for (auto& rec : bodies_) {
        BodyRecord& b = *rec;
        Transform& t = b.component->transform();
        if (!t.hasChanged) continue;
        btTransform frame = bodyFrame(b);
        b.body->setWorldTransform(frame);
        b.body->setInterpolationWorldTransform(frame);
        world_->updateSingleAabb(b.body.get());
        t.hasChanged = false;
    }
    for (auto& rec : colliders_) {
        ColliderRecord& c = *rec;
        if (!c.object || !c.body) continue;
        c.object->setWorldTransform(shapeWorldPose(c));
        world_->updateSingleAabb(c.object.get());
    }
    rays_.staleMoving();
}

}  // namespace hound::physics
