#pragma once
#include <string>
#include <string_view>

#include "engine/render/Gl.h"

namespace hound {

// Shader sources are written once, in GLSL that reads the same as `#version 330
// core` and `#version 300 es`: `in`/`out`, `layout(location)` on vertex inputs and
// fragment outputs, sampler units set from code, no built-in matrices. The version
// line and precision are added here.
struct ShaderSource {
    const char* vertex;
    const char* fragment;
};

// The program built from `source` with `defines` ("#define SKINNED\n"...) put after
// the version line. Aborts with the compiler's message on failure: shaders are part of
// the program, so a failure is a bug, not a condition to carry on from.
gl::Program buildProgram(std::string_view name, const ShaderSource& source, std::string_view defines = {});

// The version line and precision statements of this context's shading language.
std::string shaderPreamble();

// Binds the uniform block `block` of `program` to `binding`, when the program has it.
void bindUniformBlock(const gl::Program& program, const char* block, GLuint binding);
// Sets the sampler uniform `name` to texture unit `unit`, when the program has it.
void bindSampler(const gl::Program& program, const char* name, GLint unit);

}  // namespace hound
