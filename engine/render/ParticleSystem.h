// ParticleSystem: camera-facing billboard particles emitted from a cone, simulated in game time.
//
// Emission: m_rateOverTime particles per second plus m_burstCount at the start of each cycle of
// m_duration seconds (one cycle unless m_looping). Each particle lives m_startLifetime seconds,
// starts at m_startSpeed along a random direction within m_shapeAngle degrees of the object's
// forward from a disc of m_shapeRadius, falls with m_gravity × 9.81 and fades from m_startColor
// to m_endColor. Particles live in the object's space; the object's world scale (so the scale of
// a particle root above it) scales their size, speed and spread. Random draws come from
// m_randomSeed, restarted by Play(), so a run is reproducible.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/RendererComponent.h"

namespace engine {

class ParticleSystem : public RendererComponent {
public:
    ParticleSystem() : RendererComponent(RendererKind::Particles) {}

    /// Most particles (and most per burst) a scene file may ask for.
    static constexpr int MAX_PARTICLES_LIMIT = 100000;

    bool m_playOnAwake = true;
    bool m_looping = true;
    float m_duration = 5.0f;
    float m_rateOverTime = 10.0f;
    int m_burstCount = 0;
    float m_startLifetime = 1.0f;
    float m_startSpeed = 5.0f;
    float m_startSize = 1.0f;
    Color m_startColor = Color::White();
    Color m_endColor{1, 1, 1, 0};
    float m_endSizeFactor = 1.0f;  ///< size at the end of life as a fraction of the start size
    float m_shapeAngle = 25.0f;
    float m_shapeRadius = 0.1f;
    float m_gravity = 0.0f;
    int m_maxParticles = 1000;
    uint32_t m_randomSeed = 12345;

    static void Reflect(TypeBuilder<ParticleSystem>& t);

    /// Starts emitting from the beginning of a cycle (a running system keeps going).
    void Play();
    /// Stops emitting; live particles finish their lives unless clear is true.
    void Stop(bool clear = false);
    void Clear() { m_particles.clear(); }
    /// Emitting, or particles still alive.
    bool isPlaying() const { return m_emitting || !m_particles.empty(); }
    bool isEmitting() const { return m_emitting; }
    int particleCount() const { return static_cast<int>(m_particles.size()); }
    /// Advances the simulation by dt seconds (OnUpdate does this with the game frame time).
    void Simulate(float dt);

    struct Particle {
        Vector3 position;  ///< object space, unscaled
        Vector3 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 1;
    };
    const std::vector<Particle>& particles() const { return m_particles; }
    Color ColorAt(const Particle& p) const;
    float SizeAt(const Particle& p) const;

    void OnCreate() override;
    void OnUpdate() override;

protected:
    MaterialPtr DefaultMaterial() const override;

private:
    void Emit(int count);
    /// Whole particles due from the emission accumulator (kept within 0 .. m_maxParticles).
    int TakeDueParticles();
    float Random01();

    std::vector<Particle> m_particles;
    bool m_emitting = false;
    float m_time = 0;
    float m_emitAccumulator = 0;
    uint32_t m_rng = 1;
};

}  // namespace engine
