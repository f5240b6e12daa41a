#pragma once
#include <span>
#include <vector>

#include "engine/anim/Model.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace hound {

// Puts a model into the scene: when its object wakes, every node of the model
// becomes a child object of the same name and rest pose (the bones of a skeleton,
// a mesh's place), so that clips, the game and the renderer all see ordinary
// transforms. A child that already has a node's name (placed in the scene data,
// say, to hang something on a bone) is taken as that node rather than doubled.
// Two instances of one model have the same hierarchy of names, so a pose can be
// copied from one to the other bone by bone.
class ModelInstance final : public Behaviour {
public:
    static constexpr const char* kTypeName = "ModelInstance";

    AssetRef<Model> model;

    void fields(FieldVisitor& v) override;
    void Awake() override;

    // Makes the node objects now, if it has not been done; Awake calls it.
    void build();
    bool built() const { return built_; }

    int nodeCount() const { return static_cast<int>(nodes_.size()); }
    // The object standing for node `index` of the model; null when it has been destroyed.
    Transform* node(int index) const;
    // What a skinned mesh is drawn with: for each joint of skin `skin`, its world
    // matrix times its inverse bind matrix. `out` holds one per joint.
    void jointMatrices(int skin, std::span<Mat4> out) const;

private:
    std::vector<Ref<Transform>> nodes_;
    bool built_ = false;
};

}  // namespace hound
