#pragma once
// The physics folder's own: what rays are cast against. One bounding-volume tree per
// layer, so that a ray with a mask walks only the layers it can meet (Bullet's
// broadphase holds everything in one tree). The trees of layers whose things move
// are brought up to date when a ray first needs them after a step.
#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <array>
#include <utility>
#include <vector>

class btCollisionObject;

namespace hound::physics {

class RayIndex {
public:
    // One thing rays can meet. The index keeps a pointer to it from `insert` to
    // `remove`, and reads the thing's bounds from `object` whenever it refreshes.
    struct Entry {
        btCollisionObject* object = nullptr;
        unsigned layerBits = 0;                              // the layers it is found on
        std::vector<std::pair<int, btDbvtNode*>> rayLeaves;  // its places in the trees
    };

    // `entry.object` goes into the tree of each layer of `entry.layerBits`; a thing
    // that `moves` is looked at again after every step.
    void insert(Entry& entry, bool moves);
    void remove(Entry& entry);
    // A thing that stands still was moved (a script moved a static collider).
    void moved(Entry& entry);
    // After a step: what moves may stand elsewhere now.
    void staleMoving();

    // Calls `visit(entry)` for every thing on the layers of `mask` whose bounds the ray
    // from `from` along unit `dir` for `length` metres passes through.
    template <class F>
    void query(unsigned mask, const btVector3& from, const btVector3& dir, float length, F&& visit);
    // The bounds of everything on the layers of `mask`; false when there is nothing.
    bool bounds(unsigned mask, btVector3& lo, btVector3& hi);

private:
    struct Tree {
        btDbvt dbvt;
        std::vector<Entry*> moving;
    };
    // Brings the tree of `layer` up to date when it is stale.
    void refresh(int layer) {
        if ((stale_ >> layer) & 1u) refreshStale(layer);
    }
    void refreshStale(int layer);

    std::array<Tree, 32> trees_;
    unsigned used_ = 0;    // layers whose trees hold something
    unsigned moving_ = 0;  // layers whose trees hold something that moves
    unsigned stale_ = 0;   // layers whose moving things may stand elsewhere than their trees say
    btAlignedObjectArray<const btDbvtNode*> stack_;
};

template <class F>
void RayIndex::query(unsigned mask, const btVector3& from, const btVector3& dir, float length, F&& visit) {
    struct Visitor : btDbvt::ICollide {
        F& f;
        explicit Visitor(F& fn) : f(fn) {}
        void Process(const btDbvtNode* leaf) override { f(*static_cast<Entry*>(leaf->data)); }
    } visitor(visit);
    btVector3 inverse(dir.x() == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir.x(),
                      dir.y() == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir.y(),
                      dir.z() == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir.z());
    unsigned signs[3] = {inverse.x() < 0, inverse.y() < 0, inverse.z() < 0};
    btVector3 to = from + dir * length, none(0, 0, 0);
    for (unsigned layers = mask & used_; layers; layers &= layers - 1) {
        int layer = __builtin_ctz(layers);
        refresh(layer);
        Tree& t = trees_[static_cast<std::size_t>(layer)];
        t.dbvt.rayTestInternal(t.dbvt.m_root, from, to, inverse, signs, length, none, none, stack_, visitor);
    }
}

}  // namespace hound::physics
