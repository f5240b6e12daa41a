#pragma once
#include "engine/core/math.h"
#include "engine/render/Gl.h"
#include "engine/render/MeshData.h"

namespace hound {

// What each draw adds to a mesh: its pose and its colour. Laid out as the
// instance attributes read it (locations 6 to 10).
struct InstanceData {
    Mat4 model{1};
    Vec4 color{1};  // linear, multiplies the mesh's own colours
};

// A mesh on the GPU: its vertices, its triangles, and the sphere around them.
class GpuMesh {
public:
    explicit GpuMesh(const MeshData& data);

    // Points the instance attributes at `buffer` from `byteOffset` on (one
    // InstanceData per instance), leaving this mesh's vertex array bound.
    void bindInstances(GLuint buffer, GLintptr byteOffset) const;
    // Draws `count` instances with the vertex array bound by bindInstances.
    void draw(GLsizei count) const;

    GLsizei indexCount() const { return indexCount_; }
    Vec3 centre() const { return centre_; }
    float radius() const { return radius_; }
    bool skinned() const { return skinned_; }

private:
    gl::VertexArray vao_;
    gl::Buffer vertices_, indices_;
    GLsizei indexCount_ = 0;
    Vec3 centre_{0};
    float radius_ = 0;
    bool skinned_ = false;
};

}  // namespace hound
