/*
 * Turns a model's node list into Transforms under the owning object and hands them out by node
 * index. nodes_ gets one entry per model node, in the model's order, so parent and joint indices
 * from the model work on it directly once build() has run.
 */
#include "engine/anim/ModelInstance.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Field.h"

namespace hound {

void ModelInstance::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("model", model);
}

void ModelInstance::Awake() { build(); }

void ModelInstance::build() {
    // Without a model built_ stays false, so a later call can still build.
    if (built_ || !model) return;
    built_ = true;
    const Model& m = *model.get();
    nodes_.reserve(m.nodes.size());
    for (const Model::Node& n : m.nodes) {
        if (n.name == ".") {
            // The object itself: it keeps the placement the scene gave it.
            nodes_.emplace_back(&transform());
            continue;
        }
        // Parents precede children, so a node with parent 2 finds nodes_[2] already filled.
        Transform* parent = n.parent < 0 ? &transform() : nodes_[static_cast<std::size_t>(n.parent)].get();
        Transform* t = parent->Find(n.name);
        if (!t) t = &engine().world.createObject(n.name, parent).transform();
        // A child that was found also gets the rest pose, replacing its own local placement.
        t->setLocalPositionAndRotation(n.position, n.rotation);
        t->setLocalScale(n.scale);
        nodes_.emplace_back(t);
    }
}

Transform* ModelInstance::node(int index) const {
    HOUND_ASSERT(index >= 0 && index < nodeCount(), "node index out of range (is the model instance built?)");
    return nodes_[static_cast<std::size_t>(index)].get();
}

void ModelInstance::jointMatrices(int skin, std::span<Mat4> out) const {
    const Model::Skin& s = model->skins[static_cast<std::size_t>(skin)];
    HOUND_ASSERT(out.size() == s.joints.size(), "one matrix per joint of the skin");
    for (std::size_t j = 0; j < s.joints.size(); ++j) {
        Transform* t = node(s.joints[j]);
        out[j] = t ? t->localToWorldMatrix() * s.inverseBind[j] : Mat4(1);
    }
}

}  // namespace hound
