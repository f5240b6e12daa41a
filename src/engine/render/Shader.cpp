/*
 * Turns pairs of GLSL sources into linked GL programs and ties their uniform blocks and samplers
 * to numbered slots. buildProgram gives both stages the same preamble and defines, so the two
 * halves agree on version and features. All of it talks to GL, so a context must be current on the
 * calling thread.
 */
#include "engine/render/Shader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace hound {

std::string shaderPreamble() {
    // glGetString returns null when no context is current; that case takes the desktop branch.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
    bool es = version && std::strstr(version, "OpenGL ES");
    // GLSL ES gives fragment shaders no default precision for float or sampler2DShadow, so leaving
    // these lines out would stop them compiling there.
    if (es) return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
    return "#version 330 core\n";
}

namespace {

GLuint compile(std::string_view name, GLenum stage, const std::string& preamble, std::string_view defines,
               const char* body) {
    GLuint shader = glCreateShader(stage);
    // The order is fixed: #version must come before everything else, and the defines must precede
    // the #ifdef lines that test them.
    std::string text = preamble;
    text += defines;
    text += body;
    const char* src = text.c_str();
    glShaderSource(shader, 1, &src, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
        // The extra zero byte keeps the text terminated even when the driver reports a length of
        // 0.
        std::vector<char> log(static_cast<std::size_t>(len) + 1, '\0');
        glGetShaderInfoLog(shader, len, nullptr, log.data());
        std::fprintf(stderr, "shader \"%.*s\" (%s) does not compile:\n%s\n", static_cast<int>(name.size()), name.data(),
                     stage == GL_VERTEX_SHADER ? "vertex" : "fragment", log.data());
        std::abort();
    }
    return shader;
}

}  // namespace

gl::Program buildProgram(std::string_view name, const ShaderSource& source, std::string_view defines) {
    std::string preamble = shaderPreamble();
    GLuint vs = compile(name, GL_VERTEX_SHADER, preamble, defines, source.vertex);
    GLuint fs = compile(name, GL_FRAGMENT_SHADER, preamble, defines, source.fragment);
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked here and goes away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<std::size_t>(len) + 1, '\0');
        glGetProgramInfoLog(program, len, nullptr, log.data());
        std::fprintf(stderr, "shader \"%.*s\" does not link:\n%s\n", static_cast<int>(name.size()), name.data(),
                     log.data());
        std::abort();
    }
    return gl::Program(program);
}

void bindUniformBlock(const gl::Program& program, const char* block, GLuint binding) {
    GLuint index = glGetUniformBlockIndex(program.id(), block);
    if (index != GL_INVALID_INDEX) glUniformBlockBinding(program.id(), index, binding);
}

void bindSampler(const gl::Program& program, const char* name, GLint unit) {
    GLint loc = glGetUniformLocation(program.id(), name);
    if (loc < 0) return;
    // glUniform1i writes to the current program, so this one is made current and stays so on
    // return.
    glUseProgram(program.id());
    glUniform1i(loc, unit);
}

}  // namespace hound
