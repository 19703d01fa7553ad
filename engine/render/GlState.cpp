/*
 * Filters GL state changes through one shared record of the values last set. A setter hands its
 * field and the wanted value to Differs, which updates the record and tells whether the GL call is
 * needed. The record is reached through State(), which wipes it when the context generation has
 * changed. Texture bindings are kept per unit, so BindTexture depends on the unit last chosen with
 * ActiveTextureUnit.
 */
#include "engine/render/GlState.h"

#include "engine/platform/RenderContext.h"
#include "engine/render/Gl.h"

namespace engine::GlState {
namespace {

constexpr int MAX_UNITS = 16;
constexpr int UNKNOWN = -1;

// Every field starts unknown (-1): the first setter call after Forget() always reaches the GL.
struct Record {
    uint32_t generation = 0;
    // GL names are held in 64 bits so that every 32-bit name stays distinct from -1.
    int64_t program = UNKNOWN;
    int64_t vao = UNKNOWN;
    int blend = UNKNOWN;
    int depthTest = UNKNOWN;
    int depthWrite = UNKNOWN;
    int cull = UNKNOWN;
    int activeUnit = UNKNOWN;
    int64_t textures[MAX_UNITS];
    Counts counts;

    Record() { ForgetAll(); }
    // The counts are left alone, so they run on across resets.
    void ForgetAll() {
        program = vao = UNKNOWN;
        blend = depthTest = depthWrite = cull = activeUnit = UNKNOWN;
        for (int64_t& t : textures) t = UNKNOWN;
    }
};

Record& State() {
    static Record r;
    // Names and settings from an earlier context mean nothing in the new one.
    if (r.generation != RenderContext::Generation()) {
        r.ForgetAll();
        r.generation = RenderContext::Generation();
    }
    return r;
}

// True (and the record updated) when the GL must be called.
template <class T, class V>
bool Differs(T& field, V value) {
    Record& r = State();
    if (field == static_cast<T>(value)) {
        ++r.counts.skipped;
        return false;
    }
    field = static_cast<T>(value);
    ++r.counts.made;
    return true;
}

}  // namespace

void Forget() { State().ForgetAll(); }

void UseProgram(uint32_t program) {
    Record& r = State();
    if (Differs(r.program, program)) glUseProgram(program);
}

void BindVertexArray(uint32_t vao) {
    Record& r = State();
    if (Differs(r.vao, vao)) glBindVertexArray(vao);
}

void SetBlend(BlendMode mode) {
    Record& r = State();
    if (!Differs(r.blend, static_cast<int>(mode))) return;
    switch (mode) {
        case BlendMode::Off: glDisable(GL_BLEND); break;
        case BlendMode::Alpha:
            glEnable(GL_BLEND);
            // Alpha has its own factors so that an opaque target stays opaque: source alpha 0.5
            // over target alpha 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would give
            // 0.25 + 0.5 = 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            // Adds to the colour only: GL_ZERO, GL_ONE keep the target's alpha as it was.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
    }
}

void SetDepthTest(bool test) {
    Record& r = State();
    if (!Differs(r.depthTest, test ? 1 : 0)) return;
    if (test) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

void SetDepthWrite(bool write) {
    Record& r = State();
    if (Differs(r.depthWrite, write ? 1 : 0)) glDepthMask(write ? GL_TRUE : GL_FALSE);
}

void SetCull(bool cull) {
    Record& r = State();
    if (!Differs(r.cull, cull ? 1 : 0)) return;
    if (cull) {
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
}

void ActiveTextureUnit(int unit) {
    // The range check also keeps activeUnit a valid index into textures for BindTexture.
    if (unit < 0 || unit >= MAX_UNITS) return;
    Record& r = State();
    if (Differs(r.activeUnit, unit)) glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
}

void BindTexture(uint32_t texture) {
    Record& r = State();
    if (r.activeUnit == UNKNOWN) {
        // Which unit is active is not known (nor, then, what any unit holds): just bind.
        glBindTexture(GL_TEXTURE_2D, texture);
        ++r.counts.made;
        return;
    }
    if (Differs(r.textures[r.activeUnit], texture)) glBindTexture(GL_TEXTURE_2D, texture);
}

void ForgetTexture(uint32_t texture) {
    Record& r = State();
    // One texture may be bound on several units, so all of them are searched.
    for (int64_t& t : r.textures)
        if (t == texture) t = UNKNOWN;
}

void ForgetVertexArray(uint32_t vao) {
    Record& r = State();
    if (r.vao == vao) r.vao = UNKNOWN;
}

Counts counts() { return State().counts; }

}  // namespace engine::GlState
