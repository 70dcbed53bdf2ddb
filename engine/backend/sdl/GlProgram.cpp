/*
 * Builds a GL program from a vertex and a fragment source and answers uniform lookups by name. The
 * constructor does all the work and stores the handle only after a successful link; a failing path
 * deletes what it created and leaves the handle 0. Location and the destructor test that handle,
 * so a failed program can still be queried and destroyed.
 */
#include "engine/backend/sdl/GlProgram.h"

#include <vector>

#include "engine/backend/sdl/GlFunctions.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// The attribute slots every program of the backend shares, so vertex arrays work with any of them.
constexpr const char* kAttributes[] = {"aPosition", "aNormal", "aUv", "aBoneIndices", "aBoneWeights", "aColor"};

GLuint Compile(GLenum stage, std::string_view name, const std::string& source) {
    GLuint shader = gl::CreateShader(stage);
    const char* text = source.c_str();
    gl::ShaderSource(shader, 1, &text, nullptr);
    gl::CompileShader(shader);
    GLint ok = 0;
    gl::GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    gl::GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed char, so the text is terminated even when the driver reports a log
    // length of 0.
    std::vector<char> message(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    gl::GetShaderInfoLog(shader, static_cast<GLsizei>(message.size()), nullptr, message.data());
    LogError(std::string("shader '") + std::string(name) + "' (" + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
             ") did not compile: " + message.data());
    gl::DeleteShader(shader);
    return 0;
}

}  // namespace

GlProgram::GlProgram(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource,
                     std::string_view defines) {
    const std::string header = "#version 330 core\n" + std::string(defines);
    GLuint vertex = Compile(GL_VERTEX_SHADER, name, header + std::string(vertexSource));
    GLuint fragment = Compile(GL_FRAGMENT_SHADER, name, header + std::string(fragmentSource));
    // Checked only after both stages were compiled, so errors in either are logged in the same
    // run.
    if (!vertex || !fragment) {
        if (vertex) gl::DeleteShader(vertex);
        if (fragment) gl::DeleteShader(fragment);
        return;
    }
    GLuint program = gl::CreateProgram();
    gl::AttachShader(program, vertex);
    gl::AttachShader(program, fragment);
    // Slots take effect at link time, so they must be bound before it; names the shader lacks do
    // no harm.
    for (GLuint i = 0; i < std::size(kAttributes); ++i) gl::BindAttribLocation(program, i, kAttributes[i]);
    gl::LinkProgram(program);
    // Attached shaders are only marked here and go away with the program.
    gl::DeleteShader(vertex);
    gl::DeleteShader(fragment);
    GLint ok = 0;
    gl::GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        gl::GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> message(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
        gl::GetProgramInfoLog(program, static_cast<GLsizei>(message.size()), nullptr, message.data());
        LogError(std::string("shader '") + std::string(name) + "' did not link: " + message.data());
        gl::DeleteProgram(program);
        return;
    }
    program_ = program;
}

GlProgram::~GlProgram() {
    if (program_) gl::DeleteProgram(program_);
}

void GlProgram::Use() const { gl::UseProgram(program_); }

GLint GlProgram::Location(const char* uniform) {
    auto it = locations_.find(uniform);
    if (it != locations_.end()) return it->second;
    GLint location = program_ ? gl::GetUniformLocation(program_, uniform) : -1;
    // A miss is remembered too, so -1 is not asked of the driver again.
    locations_.emplace(uniform, location);
    return location;
}

}  // namespace engine
