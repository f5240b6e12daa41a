// Shape building: a collider's Bullet shape, made from its geometry and its
// object's scale.
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/HeightField.h"
#include "engine/physics/PhysicsWorld.h"

namespace hound::physics {

namespace {

Vec3 absScale(Vec3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

// Bullet's hull shapes grow by their margin; ours keep close to the given points.
constexpr float kHullMargin = 0.01f;

}  // namespace

// Lets equal primitives share one Bullet shape: make runs only when no live shape has this type
// and these dimensions. The cache holds weak pointers, so a shape goes when its last user lets go,
// and the next request refills the slot. All that tells two shapes apart must be in the key, and a
// shape from here must not be altered, since other colliders may hold it.
template <class Make>
std::shared_ptr<btCollisionShape> PhysicsWorld::primitive(int type, Vec3 dimensions, Make&& make) {
    std::weak_ptr<btCollisionShape>& slot = primitives_[{type, dimensions.x, dimensions.y, dimensions.z}];
    std::shared_ptr<btCollisionShape> shape = slot.lock();
    if (!shape) {
        shape = std::shared_ptr<btCollisionShape>(make());
        slot = shape;
    }
    return shape;
}

// Replaces c.shape with one built from the collider's geometry at its present scale, and returns
// false, with no Bullet shape set, when a hull or mesh lacks vertices or a mesh lacks triangles.
// The scale is worked into the shape here, so builtScale is kept for settleMove to notice when a
// rebuild is due.
bool PhysicsWorld::buildShape(ColliderRecord& c, bool asHull) {
    Collider& comp = *c.component;
    ColliderGeometry geo = comp.geometry();
    Vec3 scale = comp.transform().lossyScale();
    Vec3 s = absScale(scale);
    Shape& out = c.shape;
    out = Shape{};
    c.builtScale = scale;
    c.terrain = geo.kind == ColliderGeometry::Kind::HeightField;
    using Kind = ColliderGeometry::Kind;
    switch (geo.kind) {
        case Kind::Box: {
            Vec3 h = geo.halfExtents * s;
            out.shape = primitive(BOX_SHAPE_PROXYTYPE, h, [&] { return std::make_unique<btBoxShape>(bt(h)); });
            // The centre takes the signed scale while the extents take its absolute value: on a
            // mirrored axis with scale -2, a centre at 1 goes to -2 and a half extent of 1 becomes
            // 2.
            out.offset.setOrigin(bt(geo.center * scale));
            out.volume = 8 * h.x * h.y * h.z;
            break;
        }
        case Kind::Sphere: {
            // A sphere cannot stretch unevenly, so the largest scale wins: radius 0.5 at scale (1,
            // 3, 2) gives 1.5.
            float r = geo.radius * std::max({s.x, s.y, s.z});
            out.shape = primitive(SPHERE_SHAPE_PROXYTYPE, Vec3(r, 0, 0), [&] { return std::make_unique<btSphereShape>(r); });
            out.offset.setOrigin(bt(geo.center * scale));
            out.volume = 4.0f / 3.0f * kPi * r * r * r;
            break;
        }
        case Kind::Capsule: {
            int axis = static_cast<int>(geo.axis);
            float along = s[axis];
            float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            float r = geo.radius * across;
            // The geometry's height includes the caps, but Bullet wants only the cylinder between
            // them: height 2 and radius 0.5 at scale 1 leave 1. Where the caps use up the whole
            // height this stops at 0, which leaves a ball.
            float cylinder = std::max(geo.height * along - 2 * r, 0.0f);
            // The axis is part of the key because capsules along x, y and z share one type
            // constant and would otherwise be handed out for each other.
            out.shape = primitive(CAPSULE_SHAPE_PROXYTYPE, Vec3(r, cylinder, static_cast<float>(axis)),
                                  [&]() -> std::unique_ptr<btCollisionShape> {
                                      if (geo.axis == Axis::X) return std::make_unique<btCapsuleShapeX>(r, cylinder);
                                      if (geo.axis == Axis::Z) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
                                      return std::make_unique<btCapsuleShape>(r, cylinder);
                                  });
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
            // The volume of the bounding box, not of the hull or mesh itself; points that all lie
            // in one axis-aligned plane give 0.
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
                // The vertex array only points at out.indices and out.points, and the mesh shape
                // at out.mesh, so all three must stay in place as long as the shape is used.
                out.mesh = std::make_unique<btTriangleIndexVertexArray>(
                    static_cast<int>(out.indices.size() / 3), out.indices.data(), static_cast<int>(3 * sizeof(int)),
                    static_cast<int>(geo.vertices.size()), out.points.data(), static_cast<int>(3 * sizeof(float)));
                out.shape = std::make_unique<btBvhTriangleMeshShape>(out.mesh.get(), true);
            }
            break;
        }
        case Kind::HeightField: {
            const HeightField& f = *geo.heightField;
            // Heights are multiplied out into out.points, while the spacing along x and z is left
            // to the local scaling below.
            float height = geo.terrainSize.y * s.y;
            out.points.resize(f.heights.size());
            float lo = 1e30f, hi = -1e30f;
            for (std::size_t i = 0; i < f.heights.size(); ++i) {
                out.points[i] = f.heights[i] * height;
                lo = std::min(lo, out.points[i]);
                hi = std::max(hi, out.points[i]);
            }
            if (hi - lo < 1e-4f) hi = lo + 1e-4f;  // Bullet wants some height range
            // Bullet reads the heights from out.points without copying them, so that buffer must
            // outlive the shape. The 1 makes y the up axis.
            auto shape = std::make_unique<btHeightfieldTerrainShape>(f.samplesX, f.samplesZ, out.points.data(), lo, hi,
                                                                    1, false);
            float sizeX = geo.terrainSize.x * s.x, sizeZ = geo.terrainSize.z * s.z;
            // Unscaled samples stand one unit apart, and n samples span n - 1 cells: 11 samples
            // over 10 metres give a spacing of 1. A count of 1 would divide by zero, which
            // HeightField::check rules out.
            shape->setLocalScaling(btVector3(sizeX / static_cast<float>(f.samplesX - 1), 1,
                                             sizeZ / static_cast<float>(f.samplesZ - 1)));
            shape->buildAccelerator();
            out.edges = std::make_unique<btTriangleInfoMap>();
            // Records how neighbouring triangles meet, so that contacts on their shared edges can
            // be given proper normals. It works on the scaled triangles and so comes after the
            // scaling; the shape keeps a pointer to out.edges.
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

// Leaves the transform's scale out, as buildShape has already put it into the shape and its
// offset. The offset turns with the object: an unrotated object at (10, 0, 0) with offset (0, 1,
// 0) gives (10, 1, 0).
btTransform PhysicsWorld::shapeWorldPose(const ColliderRecord& c) const {
    const Transform& t = c.component->transform();
    btTransform object(bt(t.rotation()), bt(t.position()));
    return object * c.shape.offset;
}

}  // namespace hound::physics
