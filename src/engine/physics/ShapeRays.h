#pragma once
// The physics folder's own: rays against spheres, capsules and boxes, worked out in
// closed form. These are most of what the game's rays meet (animals, dogs, ground,
// props); Bullet's general convex cast iterates toward the same answer.
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <LinearMath/btVector3.h>

class btCollisionObject;

namespace hound::physics {

// Whether `shape` is a sphere, a capsule or a box, which `enterShape` answers.
inline bool hasExactRay(const btCollisionShape& shape) {
    int type = shape.getShapeType();
    return type == SPHERE_SHAPE_PROXYTYPE || type == BOX_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE;
}

// Where the ray from `origin` along unit `dir` (world space) enters `object`, whose
// shape has an exact ray: the distance in metres, or a negative number when the ray
// never enters it or starts inside it (a ray that starts inside a collider does not
// meet it). On a hit, the outward unit normal there (world space) goes to `normal`.
float enterShape(const btCollisionObject& object, const btVector3& origin, const btVector3& dir, btVector3& normal);

}  // namespace hound::physics
