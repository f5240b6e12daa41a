/*
 * Uploads a mesh once and draws it instanced. The constructor records the buffers and the vertex
 * layout in a vertex array; bindInstances then adds the per-instance pointers, and draw uses
 * whatever that left bound. So every draw needs a bindInstances on the same mesh first.
 */
#include "engine/render/GpuMesh.h"

#include <cstddef>

#include "engine/render/Shaders.h"

namespace hound {

namespace {
const void* offsetPointer(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }
}  // namespace

GpuMesh::GpuMesh(const MeshData& data)
    : vao_(gl::makeVertexArray()), vertices_(gl::makeBuffer()), indices_(gl::makeBuffer()) {
    data.bounds(centre_, radius_);
    indexCount_ = static_cast<GLsizei>(data.indices.size());
    // One vertex with any non-zero weight makes the whole mesh count as skinned.
    for (const Vertex& v : data.vertices)
        if (v.weights != Vec4(0)) skinned_ = true;

    glBindVertexArray(vao_.id());
    glBindBuffer(GL_ARRAY_BUFFER, vertices_.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)), data.vertices.data(),
                 GL_STATIC_DRAW);
    // The vertex array remembers this binding itself, so it must be bound by now. The vertex
    // buffer is instead captured by each glVertexAttribPointer call below.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_.id());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);

    using namespace shaders;
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride, offsetPointer(offsetof(Vertex, position)));
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride, offsetPointer(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(kUv);
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride, offsetPointer(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(kColor);
    // Normalised, so a byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, offsetPointer(offsetof(Vertex, color)));
    // Bone indices arrive as whole numbers in floats: shaders index with int(...).
    glEnableVertexAttribArray(kJoints);
    glVertexAttribPointer(kJoints, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride, offsetPointer(offsetof(Vertex, joints)));
    glEnableVertexAttribArray(kWeights);
    glVertexAttribPointer(kWeights, 4, GL_FLOAT, GL_FALSE, stride, offsetPointer(offsetof(Vertex, weights)));
    // Four locations hold the matrix's columns and one the colour. A divisor of 1 advances them
    // per instance rather than per vertex; their pointers are set in bindInstances.
    for (GLuint i = 0; i < 5; ++i) {
        glEnableVertexAttribArray(kInstanceModel + i);
        glVertexAttribDivisor(kInstanceModel + i, 1);
    }
    // Unbinding keeps later index buffer bindings from changing this mesh.
    glBindVertexArray(0);
}

void GpuMesh::bindInstances(GLuint buffer, GLintptr byteOffset) const {
    using namespace shaders;
    glBindVertexArray(vao_.id());
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const GLsizei stride = sizeof(InstanceData);
    auto at = [&](std::size_t field) { return offsetPointer(static_cast<std::size_t>(byteOffset) + field); };
    // A matrix attribute takes one location per column, each 16 bytes after the last.
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(kInstanceModel + i, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(InstanceData, model) + i * sizeof(Vec4)));
    glVertexAttribPointer(kInstanceColor, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(InstanceData, color)));
}

void GpuMesh::draw(GLsizei count) const {
    glDrawElementsInstanced(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr, count);
}

}  // namespace hound
