// BallEffect: turns the ball's shoot level into running particle systems and a particle scale.
// Levels add effects cumulatively (the table built at creation); a level change plays every
// system of the levels up to it and stops every other one, and scales the particle root to
// m_effectScale × the level's scale.
#pragma once

#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/scene/Reflect.h"

namespace engine {
class ParticleSystem;
}

class BallEffect : public engine::Component {
public:
    enum class EffectType : int {
        None = -1, Smoke = 0, Electricity = 1, ParticlesIn = 2, Beam = 3, Circle = 4, BeamAB = 5,
        SmokeWorld = 6, Num = 7,
    };

    /// The effects one level adds, and the particle root's scale multiplier at that level.
    class EffectLevelData {
    public:
        EffectLevelData() = default;
        EffectLevelData(std::vector<EffectType> effects, float scale)
            : playEffects(std::move(effects)), effectScale(scale) {}
        std::vector<EffectType> playEffects;
        float effectScale = 0.15f;
    };

    static constexpr int LEVEL_COUNT = 6;

    // Settings (scene file).
    float m_effectScale = 0.3f;
    engine::Ref<engine::Transform> m_particleTf;  ///< particle root
    std::vector<engine::Ref<engine::ParticleSystem>> m_effectList;  ///< indexed by EffectType
    int m_test = 0;  ///< level applied by Test()

    int level() const { return m_level; }
    const std::array<EffectLevelData, LEVEL_COUNT>& levelData() const { return m_levelData; }

    /// Shows `level` (0..5); out of range or the level already shown does nothing.
    void SetEffectLevel(int level);
    /// Test hook: SetEffectLevel(m_test).
    void Test() { SetEffectLevel(m_test); }

    void OnCreate() override;

    static void Reflect(engine::TypeBuilder<BallEffect>& t);

private:
    void ChangeEffect(int level);
    void GetPlayEffects(int level, std::vector<engine::ParticleSystem*>& out) const;
    void GetStopEffects(const std::vector<engine::ParticleSystem*>& playEffects,
                        std::vector<engine::ParticleSystem*>& out) const;
    static void PlayEffects(const std::vector<engine::ParticleSystem*>& effects);
    static void StopEffects(const std::vector<engine::ParticleSystem*>& effects);

    std::array<EffectLevelData, LEVEL_COUNT> m_levelData;
    int m_level = -1;
    std::vector<engine::ParticleSystem*> m_play;  // reused lists of a level change
    std::vector<engine::ParticleSystem*> m_stop;
};
