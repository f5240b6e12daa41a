/*
 * Builds the broadphase with a pair cache of its own and without Bullet's extra tree for ray
 * casts.
 */
#include "engine/physics/Broadphase.h"

#include <BulletCollision/BroadphaseCollision/btAxisSweep3.h>

namespace hound::physics {

std::unique_ptr<btBroadphaseInterface> makeBroadphase() {
    const btVector3 lo(-5000, -1000, -5000), hi(5000, 1000, 5000);
    return std::make_unique<bt32BitAxisSweep3>(lo, hi, kMaxObjects, nullptr, true);
}

}  // namespace hound::physics
