#pragma once
#include "engine/render/Shader.h"

namespace hound::shaders {

// Every program of the renderer. The uniform block `Frame` (binding 0) is shared
// by all of them; its layout is FrameUniforms in Renderer.cpp, std140.
extern const ShaderSource kMesh;      // lit meshes; SKINNED adds the bone palette (block `Bones`, binding 1)
extern const ShaderSource kDepth;     // the shadow map's depth; SKINNED as above
extern const ShaderSource kSky;       // the sky gradient and the sun, behind everything
extern const ShaderSource kPost;      // linear light to the display's sRGB
extern const ShaderSource kParticle;  // camera-facing billboards
extern const ShaderSource kUi;        // screen-space quads: images, text, the stick

inline constexpr GLuint kFrameBinding = 0;
inline constexpr GLuint kBonesBinding = 1;
inline constexpr int kMaxBones = 64;

// Vertex attribute locations, shared by every mesh's vertex array.
enum Attribute : GLuint {
    kPosition = 0,
    kNormal = 1,
    kUv = 2,
    kColor = 3,
    kJoints = 4,
    kWeights = 5,
    kInstanceModel = 6,  // four columns: 6, 7, 8, 9
    kInstanceColor = 10,
};

}  // namespace hound::shaders
