/*
 * Builds an OpenGL shader program from two source strings and owns its GL name. Both stages are
 * compiled, then linked; a failure at either step is logged and leaves the id at 0, which is what
 * Valid() tests. Building and deleting both need a current GL context.
 */
#include "platform/render/Gl.h"

#include <utility>

#include "platform/core/Log.h"

namespace platform::render {
namespace {

// Returns 0 on failure, with the driver's message logged and the shader object already deleted, so
// the caller has nothing to release.
GLuint Compile(GLenum kind, const char* source, const char* label) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        Log::Error("shader '{}' ({}) does not compile: {}", label,
                   kind == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

Program::Program(const char* vertexSource, const char* fragmentSource, const char* label) {
    GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, label);
    GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, label);
    // Both stages are compiled before this test, so one run logs the errors of both.
    if (!vertex || !fragment) {
        if (vertex) glDeleteShader(vertex);
        if (fragment) glDeleteShader(fragment);
        return;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vertex);
    glAttachShader(id_, fragment);
    glLinkProgram(id_);
    // GL keeps an attached shader until its program goes, so these calls only mark the two for
    // deletion with it.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(id_, sizeof log, nullptr, log);
        Log::Error("shader program '{}' does not link: {}", label, log);
        glDeleteProgram(id_);
        id_ = 0;
    }
}

Program::~Program() {
    if (id_) glDeleteProgram(id_);
}

// The source is left with id 0, so its destructor deletes nothing.
Program::Program(Program&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

Program& Program::operator=(Program&& other) noexcept {
    if (this != &other) {
        if (id_) glDeleteProgram(id_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

}  // namespace platform::render
