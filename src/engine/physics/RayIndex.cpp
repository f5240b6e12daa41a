/*
 * Keeps one bounding-volume tree per layer and three bit masks that say which trees hold
 * something, hold moving things or are out of date. An entry gets one leaf in each of its layers
 * and remembers them in rayLeaves, which is how later updates and removal find them. After a step
 * staleMoving only marks layers; the leaves are refitted when a ray or a bounds request next
 * reaches that layer.
 */
#include "engine/physics/RayIndex.h"

#include <algorithm>

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

namespace hound::physics {

namespace {
btDbvtVolume boundsOf(const btCollisionObject& o) {
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    return btDbvtVolume::FromMM(lo, hi);
}
}  // namespace

void RayIndex::insert(Entry& tag, bool moves) {
    btDbvtVolume volume = boundsOf(*tag.object);
    // Clearing the lowest set bit each round visits just the layers in use: bits 0b1010 give layer
    // 1, then layer 3.
    for (unsigned layers = tag.layerBits; layers; layers &= layers - 1) {
        int layer = __builtin_ctz(layers);
        Tree& t = trees_[static_cast<std::size_t>(layer)];
        tag.rayLeaves.emplace_back(layer, t.dbvt.insert(volume, &tag));
        if (moves) {
            t.moving.push_back(&tag);
            moving_ |= 1u << layer;
        }
        used_ |= 1u << layer;
    }
}

void RayIndex::remove(Entry& tag) {
    for (auto [layer, leaf] : tag.rayLeaves) {
        Tree& t = trees_[static_cast<std::size_t>(layer)];
        t.dbvt.remove(leaf);
        // The moving list holds bare pointers, so the entry has to leave it here, or a later
        // refresh would read it after its removal.
        std::erase(t.moving, &tag);
        if (t.moving.empty()) moving_ &= ~(1u << layer);
        if (t.dbvt.empty()) used_ &= ~(1u << layer);
    }
    tag.rayLeaves.clear();
}

void RayIndex::moved(Entry& tag) {
    btDbvtVolume volume = boundsOf(*tag.object);
    for (auto [layer, leaf] : tag.rayLeaves) trees_[static_cast<std::size_t>(layer)].dbvt.update(leaf, volume);
}

void RayIndex::staleMoving() { stale_ |= moving_; }

void RayIndex::refreshStale(int layer) {
    Tree& t = trees_[static_cast<std::size_t>(layer)];
    for (Entry* tag : t.moving) {
        btDbvtVolume volume = boundsOf(*tag->object);
        // Leaves on other layers wait for their own refresh, as their stale bits are separate.
        for (auto [at, leaf] : tag->rayLeaves)
            if (at == layer) t.dbvt.update(leaf, volume);
    }
    stale_ &= ~(1u << layer);
}

bool RayIndex::bounds(unsigned mask, btVector3& lo, btVector3& hi) {
    bool any = false;
    for (unsigned layers = mask & used_; layers; layers &= layers - 1) {
        int layer = __builtin_ctz(layers);
        refresh(layer);
        // The root exists because used_ holds only layers whose trees are not empty, and its
        // volume encloses all the leaves.
        const btDbvtVolume& v = trees_[static_cast<std::size_t>(layer)].dbvt.m_root->volume;
        if (!any) {
            lo = v.Mins();
            hi = v.Maxs();
            any = true;
        } else {
            lo.setMin(v.Mins());
            hi.setMax(v.Maxs());
        }
    }
    return any;
}

}  // namespace hound::physics
