#pragma once
// The physics folder's own: contacts between a capsule and a box, worked out
// directly instead of by Bullet's general convex search. Capsules are the game's
// animals and dogs, boxes its ground and props, so this pair is the most common.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

class btCollisionDispatcher;
class btPersistentManifold;

namespace hound::physics {

class CapsuleBoxAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    CapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                        const btCollisionObjectWrapper* body1, bool boxFirst);
    ~CapsuleBoxAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    // Registered on a world's own dispatcher, once for each order of the pair.
    struct CreateFunc final : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };
    // Makes `dispatcher` use this for both orders of the pair, through the two
    // functions given, which must outlive it.
    static void registerOn(btCollisionDispatcher& dispatcher, CreateFunc& capsuleBox, CreateFunc& boxCapsule);

private:
    btPersistentManifold* manifold_ = nullptr;
    bool ownsManifold_ = false;  // a compound shape shares its own with its parts
    bool boxFirst_;
};

}  // namespace hound::physics
