#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/render/Gl.h"

namespace hound {

// Draws every live particle of the enabled particle systems as a soft round
// billboard facing the camera, blended over the scene far to near, in one draw.
// Runs inside the scene pass: the Frame block is bound and depth is tested but
// not written.
class ParticlePass {
public:
    ParticlePass();
    // Returns the number of draws made (0 or 1).
    int draw(Vec3 cameraPosition, Vec3 cameraForward);

private:
    struct Billboard {
        Vec4 centreAndSize;  // world metres; w: size in metres
        Vec4 color;          // linear
        float spin;          // degrees
        float depth;         // along the view, for sorting
    };
    gl::Program program_;
    gl::VertexArray vao_;
    gl::Buffer corners_, instances_;
    gl::Texture texture_;
    std::vector<Billboard> billboards_;  // kept across frames
    std::size_t capacity_ = 0;
};

}  // namespace hound
