/*
 * Gathers the particles of the active systems in the RenderWorld into one list of billboards,
 * sorts it far to near and draws it with a single instanced call. The constructor builds what
 * stays the same: the program, a disc texture, a quad, and a vertex array that ties both buffers
 * to the shader's inputs. Each draw refills only the instance buffer. Both need a current GL
 * context, and draw makes no GL calls when there are no particles to show.
 */
#include "engine/render/ParticlePass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/ColorSpace.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Shaders.h"

namespace hound {

namespace {
constexpr int kTextureSize = 64;

// With a buffer bound to GL_ARRAY_BUFFER, GL reads this pointer argument as a byte offset into
// that buffer.
const void* offsetPointer(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }
}  // namespace

ParticlePass::ParticlePass()
    : program_(buildProgram("particle", shaders::kParticle)), vao_(gl::makeVertexArray()), corners_(gl::makeBuffer()),
      instances_(gl::makeBuffer()), texture_(gl::makeTexture()) {
    bindUniformBlock(program_, "Frame", shaders::kFrameBinding);
    bindSampler(program_, "particleTexture", 0);

    // A soft disc: full in the middle, fading to nothing at the rim.
    std::vector<std::uint8_t> texels(kTextureSize * kTextureSize * 4);
    for (int y = 0; y < kTextureSize; ++y)
        for (int x = 0; x < kTextureSize; ++x) {
            // Texel centres map to -1..1: column 0 gives 0.5 / 64 * 2 - 1 = -0.984 and column 63
            // gives 0.984.
            float dx = (static_cast<float>(x) + 0.5f) / kTextureSize * 2 - 1;
            float dy = (static_cast<float>(y) + 0.5f) / kTextureSize * 2 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            // In the corners r exceeds 1, up to about 1.39, so the clamp keeps alpha from going
            // negative.
            float a = std::clamp(1 - r, 0.0f, 1.0f);
            std::uint8_t* t = &texels[static_cast<std::size_t>((y * kTextureSize + x) * 4)];
            t[0] = t[1] = t[2] = 255;
            // Smoothstep eases both ends of the fade: a = 0.5 gives 0.25 * 2 * 255 = 127.5, stored
            // as 127.
            t[3] = static_cast<std::uint8_t>(a * a * (3 - 2 * a) * 255);
        }
    glBindTexture(GL_TEXTURE_2D, texture_.id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTextureSize, kTextureSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glBindVertexArray(vao_.id());
    glBindBuffer(GL_ARRAY_BUFFER, corners_.id());
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // glVertexAttribPointer records the buffer bound at the time of the call, so attributes 1 to 3
    // must be set after this bind.
    glBindBuffer(GL_ARRAY_BUFFER, instances_.id());
    const GLsizei stride = sizeof(Billboard);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, offsetPointer(offsetof(Billboard, centreAndSize)));
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, offsetPointer(offsetof(Billboard, color)));
    glVertexAttribDivisor(2, 1);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, offsetPointer(offsetof(Billboard, spin)));
    glVertexAttribDivisor(3, 1);
    glBindVertexArray(0);
}

int ParticlePass::draw(Vec3 cameraPosition, Vec3 cameraForward) {
    const RenderWorld* world = engine().findSystem<RenderWorld>();
    if (!world) return 0;
    billboards_.clear();
    for (const ParticleSystem* system : world->particleSystems()) {
        if (!system->isActiveAndEnabled() || system->particleCount() == 0) continue;
        bool local = system->simulationSpace == SimulationSpace::Local;
        const Mat4& toWorld = system->transform().localToWorldMatrix();
        for (const ParticleSystem::Particle& p : system->particles()) {
            Vec3 at = local ? Vec3(toWorld * Vec4(p.position, 1)) : p.position;
            // Each particle turns a little its own way, so overlapping puffs do not line up.
            float spin = std::fmod(p.lifetime * 7919.0f, 360.0f);
            billboards_.push_back({Vec4(at, p.size), linearOf(p.color), spin, glm::dot(at - cameraPosition, cameraForward)});
        }
    }
    if (billboards_.empty()) return 0;
    // Blending depends on order, so particles of different systems are sorted together; those at
    // equal depth may land in either order.
    std::sort(billboards_.begin(), billboards_.end(), [](const Billboard& a, const Billboard& b) { return a.depth > b.depth; });

    glBindBuffer(GL_ARRAY_BUFFER, instances_.id());
    // Capacity only grows: after a peak of 500, a frame with 200 still allocates 500 and fills the
    // first 200. Passing null asks for fresh storage, so the driver need not wait for an earlier
    // draw that still reads the old.
    capacity_ = std::max(capacity_, billboards_.size());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(Billboard)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(billboards_.size() * sizeof(Billboard)), billboards_.data());

    glUseProgram(program_.id());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_.id());
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(vao_.id());
    glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, static_cast<GLsizei>(billboards_.size()));
    glBindVertexArray(0);
    // The depth mask also governs glClear, so leaving it off would keep a later depth clear from
    // working.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    return 1;
}

}  // namespace hound
