/*
 * Turns a pair of GLSL sources into a linked GL program, or logs the GL's message and returns 0.
 * Each failure path deletes the GL objects made so far, so the caller has something to free only
 * when the result is not 0.
 */
#include "engine/render/GlProgram.h"

#include "engine/core/Log.h"

namespace engine {
namespace {

GLuint CompileStage(GLenum stage, const std::string& source, const std::string& what) {
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        // The buffer starts zeroed and its last byte is never written, so a longer log is cut but
        // stays terminated.
        glGetShaderInfoLog(s, sizeof(log) - 1, nullptr, log);
        Log::Error("shader " + what + " does not compile: " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GLuint LinkGlProgram(const std::string& vertexSource, const std::string& fragmentSource,
                     std::initializer_list<const char*> attributes, const std::string& name) {
    GLuint vs = CompileStage(GL_VERTEX_SHADER, vertexSource, "\"" + name + "\" (vertex)");
    GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, "\"" + name + "\" (fragment)");
    // Both stages are compiled before this test, so errors in both are logged in one go.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    GLuint location = 0;
    // Locations take effect at link time, so they are bound before glLinkProgram.
    for (const char* attribute : attributes) glBindAttribLocation(prog, location++, attribute);
    glLinkProgram(prog);
    // An attached shader is only marked for deletion and goes away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(prog, sizeof(log) - 1, nullptr, log);
        Log::Error("shader \"" + name + "\" does not link: " + log);
        glDeleteProgram(prog);
        return 0;
    }
    return prog;
}

}  // namespace engine
