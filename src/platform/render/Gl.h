#pragma once

// The one place the renderer takes OpenGL ES 3.0 from.
#include <GLES3/gl3.h>

#include <string>

namespace platform::render {

// A linked shader program; deleted with the object.
class Program {
public:
    Program() = default;
    Program(const char* vertexSource, const char* fragmentSource, const char* label);
    ~Program();
    Program(Program&& other) noexcept;
    Program& operator=(Program&& other) noexcept;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Valid() const { return id_ != 0; }
    GLuint Id() const { return id_; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }
    void Use() const { glUseProgram(id_); }

private:
    GLuint id_ = 0;
};

// A GL buffer or vertex array name released with the object.
class GlBuffer {
public:
    GlBuffer() { glGenBuffers(1, &id_); }
    ~GlBuffer() { glDeleteBuffers(1, &id_); }
    GlBuffer(const GlBuffer&) = delete;
    GlBuffer& operator=(const GlBuffer&) = delete;
    GLuint Id() const { return id_; }

private:
    GLuint id_ = 0;
};

class GlVertexArray {
public:
    GlVertexArray() { glGenVertexArrays(1, &id_); }
    ~GlVertexArray() { glDeleteVertexArrays(1, &id_); }
    GlVertexArray(const GlVertexArray&) = delete;
    GlVertexArray& operator=(const GlVertexArray&) = delete;
    GLuint Id() const { return id_; }
    void Bind() const { glBindVertexArray(id_); }

private:
    GLuint id_ = 0;
};

class GlTexture {
public:
    GlTexture() { glGenTextures(1, &id_); }
    ~GlTexture() { glDeleteTextures(1, &id_); }
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;
    GLuint Id() const { return id_; }

private:
    GLuint id_ = 0;
};

// A sampler object (filtering that overrides the texture's own) released with the object.
class GlSampler {
public:
    GlSampler() { glGenSamplers(1, &id_); }
    ~GlSampler() { glDeleteSamplers(1, &id_); }
    GlSampler(const GlSampler&) = delete;
    GlSampler& operator=(const GlSampler&) = delete;
    GLuint Id() const { return id_; }

private:
    GLuint id_ = 0;
};

}  // namespace platform::render
