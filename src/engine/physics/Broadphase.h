#pragma once
// The physics folder's own: the broadphase of a physics world. Most things move a
// little each step and keep their neighbours, which sweep and prune (Bullet's
// bt32BitAxisSweep3) follows for the cost of the moves alone. Its pools are sized
// once: room for kMaxObjects bodies and standalone colliders at once, within 5 km of
// the origin across and 1 km up or down (a thing beyond still collides, but is
// sorted as if it stood at the edge).
#include <memory>

class btBroadphaseInterface;

namespace hound::physics {

inline constexpr unsigned kMaxObjects = 32768;

std::unique_ptr<btBroadphaseInterface> makeBroadphase();

}  // namespace hound::physics
