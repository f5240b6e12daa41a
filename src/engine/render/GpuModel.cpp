/*
 * Converts a loaded model into GPU textures, materials and meshes, then flattens its nodes into a
 * list of parts to draw. The constructor's order matters: materials refer to textures by index,
 * and parts point at finished materials and meshes. Rest poses are worked out in the same walk
 * over the nodes that makes the parts.
 */
#include "engine/render/GpuModel.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/Model.h"
#include "engine/core/Assert.h"
#include "engine/render/ColorSpace.h"

namespace hound {

namespace {

// Clamping comes first so the cast cannot overflow, and adding 0.5 rounds to nearest.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

gl::Texture upload(const Model::Image& image) {
    gl::Texture t = gl::makeTexture();
    glBindTexture(GL_TEXTURE_2D, t.id());
    // Base colours are stored as sRGB; sampling through an sRGB format returns linear light.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
    // The minifying filter below reads the smaller levels, so the texture would be incomplete
    // without them.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return t;
}

Mat4 poseMatrix(const Model::Node& n) {
    // Applied right to left: scale, then rotation, then translation.
    return glm::translate(Mat4(1), n.position) * glm::mat4_cast(n.rotation) * glm::scale(Mat4(1), n.scale);
}

}  // namespace

MeshData meshDataOf(const Model::Primitive& p) {
    MeshData d;
    d.vertices.resize(p.positions.size());
    for (std::size_t i = 0; i < p.positions.size(); ++i) {
        Vertex& v = d.vertices[i];
        v.position = p.positions[i];
        // Attributes the primitive lacks keep Vertex's defaults: an upward normal, white, and zero
        // weights.
        if (!p.normals.empty()) v.normal = p.normals[i];
        if (!p.uvs.empty()) v.uv = p.uvs[i];
        if (!p.colors.empty()) {
            const Vec4& c = p.colors[i];
            // Colours are encoded before rounding, which spends more of the 256 steps on dark
            // tones: linear 0.5 becomes about 0.735, stored as 188. Alpha is not a light value and
            // stays linear.
            v.color = {toByte(linearToSrgb(c.x)), toByte(linearToSrgb(c.y)), toByte(linearToSrgb(c.z)), toByte(c.w)};
        }
        if (!p.joints.empty()) {
            // Bone indices narrow to a byte here, so they must be below 256; the GpuModel
            // constructor checks that before calling.
            for (int k = 0; k < 4; ++k) v.joints[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(p.joints[i][static_cast<std::size_t>(k)]);
            v.weights = p.weights[i];
        }
    }
    d.indices = p.indices;
    return d;
}

GpuModel::GpuModel(const Model& model, GLuint white) {
    for (const Model::Image& image : model.images) textures_.push_back(upload(image));
    materials_.reserve(model.materials.size() + 1);
    for (const Model::Material& m : model.materials) {
        GpuMaterial g;
        g.texture = m.baseColorTexture >= 0 ? textures_[static_cast<std::size_t>(m.baseColorTexture)].id() : white;
        g.color = Vec4(m.baseColor.r, m.baseColor.g, m.baseColor.b, m.baseColor.a);
        g.doubleSided = m.doubleSided;
        g.blend = m.blend;
        materials_.push_back(g);
    }
    materials_.push_back(GpuMaterial{white, Vec4(1), false, false});
    // Parts keep pointers into materials_, so it must not grow after this point.
    const GpuMaterial* plain = &materials_.back();

    // Meshes are shared by nodes: one GPU mesh per primitive of each mesh.
    std::vector<std::vector<const GpuMesh*>> byMesh(model.meshes.size());
    for (std::size_t m = 0; m < model.meshes.size(); ++m)
        for (const Model::Primitive& p : model.meshes[m].primitives) {
            for (const auto& joints : p.joints)
                for (std::uint16_t j : joints)
                    HOUND_ASSERT(j < 256, "a skinned mesh has more bones than the renderer's vertices can index");
            // Each mesh has its own allocation, so the pointers kept in byMesh and parts_ stay
            // valid as meshes_ grows.
            meshes_.push_back(std::make_unique<GpuMesh>(meshDataOf(p)));
            byMesh[m].push_back(meshes_.back().get());
        }

    restPose_.resize(model.nodes.size());
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        const Model::Node& n = model.nodes[i];
        Mat4 local = n.name == "." ? Mat4(1) : poseMatrix(n);
        // Reads the parent's finished pose, so parents must come before their children in the
        // model's nodes.
        restPose_[i] = n.parent < 0 ? local : restPose_[static_cast<std::size_t>(n.parent)] * local;
        if (n.mesh < 0) continue;
        const Model::Mesh& mesh = model.meshes[static_cast<std::size_t>(n.mesh)];
        for (std::size_t k = 0; k < mesh.primitives.size(); ++k) {
            int mat = mesh.primitives[k].material;
            // Two nodes sharing a mesh get separate parts that point to the same GpuMesh.
            parts_.push_back({byMesh[static_cast<std::size_t>(n.mesh)][k],
                              mat >= 0 ? &materials_[static_cast<std::size_t>(mat)] : plain, static_cast<int>(i), n.skin});
        }
    }
}

}  // namespace hound
