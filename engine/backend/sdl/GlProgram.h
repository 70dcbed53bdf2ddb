#pragma once
// One linked GLSL program with its uniform locations looked up once by name. Owns the GL program
// object; a failed compile or link leaves it invalid and logs the driver's message.
#include <string>
#include <string_view>
#include <unordered_map>

#include <GL/glcorearb.h>

namespace engine {

class GlProgram {
public:
    GlProgram() = default;
    // Sources without the #version line; 'defines' is inserted after it (e.g. "#define SKINNED\n").
    GlProgram(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource,
              std::string_view defines = {});
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    bool valid() const { return program_ != 0; }
    GLuint id() const { return program_; }
    void Use() const;
    // -1 for a uniform the program does not have (the driver may drop unused ones).
    GLint Location(const char* uniform);

private:
    GLuint program_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

}  // namespace engine
