#pragma once
#include <memory>
#include <vector>

#include "engine/anim/Model.h"
#include "engine/core/math.h"
#include "engine/render/GpuMaterial.h"
#include "engine/render/GpuMesh.h"

namespace hound {

// A model's meshes, materials and textures on the GPU, made on its first draw
// and kept for the run.
class GpuModel {
public:
    // `white` is the texture of materials without one.
    GpuModel(const Model& model, GLuint white);

    // One primitive of a node's mesh.
    struct Part {
        const GpuMesh* mesh;
        const GpuMaterial* material;
        int node;  // index into the model's nodes
        int skin;  // index into the model's skins, or -1
    };
    const std::vector<Part>& parts() const { return parts_; }
    // Node `i`'s rest pose relative to the model's own object (the root "." is the identity).
    const Mat4& restPose(int node) const { return restPose_[static_cast<std::size_t>(node)]; }

private:
    std::vector<std::unique_ptr<GpuMesh>> meshes_;
    std::vector<gl::Texture> textures_;
    std::vector<GpuMaterial> materials_;  // the model's, then one plain white
    std::vector<Part> parts_;
    std::vector<Mat4> restPose_;
};

// A primitive of a model in the renderer's vertex layout (colours as sRGB bytes).
MeshData meshDataOf(const Model::Primitive& primitive);

}  // namespace hound
