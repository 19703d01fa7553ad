/*
 * Simulates particles on the CPU in the object's own space. Each update passes the frame time to
 * Simulate, which ages and moves the live particles, then advances the emission clock and adds new
 * ones, so a particle first moves in the step after its birth. Emission time collects as a
 * fractional count in m_emitAccumulator, from which TakeDueParticles takes whole particles for
 * Emit. Play resets the clock, that count and the random state together, so a restart repeats the
 * same random sequence.
 */
#include "engine/render/ParticleSystem.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/render/RenderFieldCodecs.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
    ReflectRendererFields(t);
    t.Field("m_playOnAwake", &ParticleSystem::m_playOnAwake)
        .Field("m_looping", &ParticleSystem::m_looping)
        .Field("m_duration", &ParticleSystem::m_duration)
        .Field("m_rateOverTime", &ParticleSystem::m_rateOverTime)
        .Field("m_burstCount", &ParticleSystem::m_burstCount, 0, MAX_PARTICLES_LIMIT)
        .Field("m_startLifetime", &ParticleSystem::m_startLifetime)
        .Field("m_startSpeed", &ParticleSystem::m_startSpeed)
        .Field("m_startSize", &ParticleSystem::m_startSize)
        .Field("m_startColor", &ParticleSystem::m_startColor)
        .Field("m_endColor", &ParticleSystem::m_endColor)
        .Field("m_endSizeFactor", &ParticleSystem::m_endSizeFactor)
        .Field("m_shapeAngle", &ParticleSystem::m_shapeAngle)
        .Field("m_shapeRadius", &ParticleSystem::m_shapeRadius)
        .Field("m_gravity", &ParticleSystem::m_gravity)
        .Field("m_maxParticles", &ParticleSystem::m_maxParticles, 0, MAX_PARTICLES_LIMIT)
        .Field("m_randomSeed", &ParticleSystem::m_randomSeed);
}

void ParticleSystem::OnCreate() {
    m_particles.reserve(static_cast<size_t>(m_maxParticles > 0 ? m_maxParticles : 0));
    if (m_playOnAwake) Play();
}

void ParticleSystem::OnUpdate() { Simulate(Time::FrameTime()); }

void ParticleSystem::Play() {
    // A call while emitting changes nothing. After Stop(false) the cycle restarts, but particles
    // still alive remain and count towards m_maxParticles.
    if (m_emitting) return;
    m_emitting = true;
    m_time = 0;
    m_emitAccumulator = 0;
    // xorshift can never leave the state 0, so a seed of 0 is replaced by 1.
    m_rng = m_randomSeed ? m_randomSeed : 1;
    if (m_particles.capacity() < static_cast<size_t>(m_maxParticles > 0 ? m_maxParticles : 0))
        m_particles.reserve(static_cast<size_t>(m_maxParticles));
    if (m_burstCount > 0) Emit(m_burstCount);
}

void ParticleSystem::Stop(bool clear) {
    m_emitting = false;
    if (clear) m_particles.clear();
}

float ParticleSystem::Random01() {
    // xorshift32: small, fast and the same on every platform.
    m_rng ^= m_rng << 13;
    m_rng ^= m_rng >> 17;
    m_rng ^= m_rng << 5;
    // The low 24 bits fit a float exactly, so the result can be 0 but stays below 1.
    return static_cast<float>(m_rng & 0xFFFFFF) / static_cast<float>(0x1000000);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) {
        // The rest of the count is dropped when the system is full, not kept for later.
        if (static_cast<int>(m_particles.size()) >= m_maxParticles) return;
        // A direction within the cone around +z, from a point on a disc of the shape radius.
        float around = Random01() * 2 * PI;
        // The square root spreads start points evenly over the disc, where a plain random radius
        // would crowd the centre. A draw of 0.25 gives 0.5: half the radius and, for an angle of
        // 30, a tilt of 15 degrees.
        float spread = std::sqrt(Random01());
        float tilt = m_shapeAngle * DEG_TO_RAD * spread;
        Vector3 dir{std::sin(tilt) * std::cos(around), std::sin(tilt) * std::sin(around), std::cos(tilt)};
        Vector3 start{std::cos(around) * m_shapeRadius * spread, std::sin(around) * m_shapeRadius * spread, 0};
        Particle p;
        p.position = start;
        p.velocity = dir * m_startSpeed;
        // Must stay above zero because ColorAt and SizeAt divide by it.
        p.lifetime = m_startLifetime > 0 ? m_startLifetime : 0.0001f;
        p.size = m_startSize;
        m_particles.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0) dt = 0;
    // Age and move the live particles; gravity acts along world down, here taken in the object's
    // space through the inverse rotation so that turning the system does not turn its fall.
    Vector3 g{0, -9.81f * m_gravity, 0};
    if (m_gravity != 0 && transform()) g = transform()->InverseTransformDirection(g);
    // Survivors move down over expired particles in their old order. kept never passes i, so no
    // unread particle is overwritten.
    size_t kept = 0;
    for (size_t i = 0; i < m_particles.size(); ++i) {
        Particle p = m_particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        m_particles[kept++] = p;
    }
    m_particles.resize(kept);
    if (!m_emitting) return;
    // The final cycle counts only the time up to m_duration: from 1.9 with a step of 0.3 and a
    // duration of 2, that is 0.1.
    float prev = m_time;
    m_time += dt;
    if (m_duration > 0 && m_time >= m_duration) {
        if (!m_looping) {
            // Emit the rest of the last cycle, then stop.
            m_emitAccumulator += m_rateOverTime * (m_duration - prev);
            Emit(TakeDueParticles());
            m_emitting = false;
            return;
        }
        // Carries the overshoot into the next cycle: 2.3 with a duration of 2 becomes 0.3.
        m_time = std::fmod(m_time, m_duration);
        if (m_burstCount > 0) Emit(m_burstCount);
    }
    m_emitAccumulator += m_rateOverTime * dt;
    Emit(TakeDueParticles());
}

int ParticleSystem::TakeDueParticles() {
    // More than the system can hold is never due, so any rate the content sets (even a huge or
    // non-finite one) gives a count that fits an int.
    const float cap = static_cast<float>(m_maxParticles > 0 ? m_maxParticles : 0);
    // Written as a negated test so that NaN, which fails every comparison, also becomes 0.
    if (!(m_emitAccumulator >= 0.0f)) m_emitAccumulator = 0.0f;
    if (m_emitAccumulator > cap) m_emitAccumulator = cap;
    const int n = static_cast<int>(m_emitAccumulator);
    // The fraction stays for later steps: 2.5 due gives 2 particles now and carries 0.5.
    m_emitAccumulator -= static_cast<float>(n);
    return n;
}

Color ParticleSystem::ColorAt(const Particle& p) const { return Color::Lerp(m_startColor, m_endColor, p.age / p.lifetime); }

float ParticleSystem::SizeAt(const Particle& p) const {
    return p.size * LerpUnclamped(1.0f, m_endSizeFactor, Clamp01(p.age / p.lifetime));
}

MaterialPtr ParticleSystem::DefaultMaterial() const {
    static std::shared_ptr<Texture2D> dot = [] {
        // A soft round spot: alpha falls off from the centre.
        const int n = 32;
        auto t = std::make_shared<Texture2D>(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Samples pixel centres mapped to -1..1, so the spot is symmetric: x = 0 gives
                // -0.96875 and x = 31 gives 0.96875.
                float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                float a = Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
                t->SetPixel(x, y, {1, 1, 1, a * a});
            }
        t->m_wrap = TextureWrap::Clamp;
        t->name = "particle-dot";
        return t;
    }();
    static MaterialPtr m = [] {
        auto mat = std::make_shared<Material>(Shader::Find("Particles/Alpha"));
        mat->name = "Default-Particle";
        // The material takes a raw pointer; the static dot above keeps the texture alive for it.
        mat->SetTexture("_MainTex", dot.get());
        return mat;
    }();
    return m;
}

}  // namespace engine
