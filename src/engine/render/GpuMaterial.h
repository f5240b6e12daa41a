#pragma once
#include "engine/core/math.h"
#include "engine/render/Gl.h"

namespace hound {

// How a surface is drawn: its colour and base-colour texture (white when it has
// none), and whether it shows both sides or blends over what is behind it.
struct GpuMaterial {
    GLuint texture = 0;
    Vec4 color{1};  // linear
    bool doubleSided = false;
    bool blend = false;
};

}  // namespace hound
