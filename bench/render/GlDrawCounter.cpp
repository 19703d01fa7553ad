/*
 * Both wrapped GL entry points add to one shared tally, then pass their arguments on unchanged; a
 * reader takes snapshots and subtracts them.
 */
#include "bench/render/GlDrawCounter.h"

#include <dlfcn.h>

#include "engine/render/Gl.h"

namespace {

strike::bench::GlDraws g_count;

uint64_t Triangles(GLenum mode, GLsizei count) {
    if (count <= 0) return 0;
    switch (mode) {
        case GL_TRIANGLES: return static_cast<uint64_t>(count) / 3;
        case GL_TRIANGLE_STRIP:
        // The first triangle takes three vertices and each further vertex adds one, so 6 give 4;
        // without the test, 1 would wrap to a huge unsigned number.
        case GL_TRIANGLE_FAN: return count >= 3 ? static_cast<uint64_t>(count) - 2 : 0;
        default: return 0;
    }
}

template <typename F>
F Next(const char* name) {
    // RTLD_NEXT searches past this object; a default lookup could return the wrapper itself and
    // recurse endlessly.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

namespace strike::bench {
GlDraws GlDrawCount() { return g_count; }
}  // namespace strike::bench

extern "C" {

GL_APICALL void GL_APIENTRY glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    using Fn = void(GL_APIENTRY*)(GLenum, GLsizei, GLenum, const void*);
    // Looked up once, on the first call.
    static const Fn next = Next<Fn>("glDrawElements");
    ++g_count.draws;
    g_count.triangles += Triangles(mode, count);
    next(mode, count, type, indices);
}

GL_APICALL void GL_APIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    using Fn = void(GL_APIENTRY*)(GLenum, GLint, GLsizei);
    static const Fn next = Next<Fn>("glDrawArrays");
    // Lines, points and empty calls count as draws too, but add no triangles.
    ++g_count.draws;
    g_count.triangles += Triangles(mode, count);
    next(mode, first, count);
}

}  // extern "C"
