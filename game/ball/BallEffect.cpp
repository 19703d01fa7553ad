/*
 * Works out which particle systems should run for a new level and which should not, then rescales
 * the particle root and starts and stops them. SetEffectLevel filters requests and hands a real
 * change to ChangeEffect, which fills the two member lists and walks them. OnCreate must run
 * first, since it builds the level table that the other methods read.
 */
#include "game/ball/BallEffect.h"

#include <algorithm>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/TypeRegistry.h"

using ET = BallEffect::EffectType;

void BallEffect::OnCreate() {
    // The row index is the level. No effect type appears in two rows, so adding up rows 0 to 5
    // names each of the seven types once.
    m_levelData = {
        EffectLevelData({}, 0.0f),
        EffectLevelData({ET::Beam, ET::BeamAB}, 0.75f),
        EffectLevelData({}, 1.0f),
        EffectLevelData({ET::ParticlesIn}, 1.0f),
        EffectLevelData({ET::Electricity}, 1.0f),
        EffectLevelData({ET::Smoke, ET::Circle, ET::SmokeWorld}, 1.0f),
    };
    m_play.reserve(static_cast<size_t>(ET::Num));
    m_stop.reserve(static_cast<size_t>(ET::Num));
}

void BallEffect::SetEffectLevel(int level) {
    // m_level starts at -1, so a first request for level 0 passes and shrinks the particle root to
    // scale 0.
    if (level < 0 || level >= LEVEL_COUNT || level == m_level) return;
    m_level = level;
    ChangeEffect(level);
}

void BallEffect::ChangeEffect(int level) {
    const float scale = m_effectScale * m_levelData[static_cast<size_t>(level)].effectScale;
    if (m_particleTf) m_particleTf->SetLocalScale(engine::Vector3::One() * scale);
    GetPlayEffects(level, m_play);
    // Needs m_play already filled for this level: whatever is missing from it gets stopped.
    GetStopEffects(m_play, m_stop);
    PlayEffects(m_play);
    StopEffects(m_stop);
}

void BallEffect::GetPlayEffects(int level, std::vector<engine::ParticleSystem*>& out) const {
    out.clear();
    if (level < 0 || level >= LEVEL_COUNT) return;
    for (int i = 0; i <= level; ++i)
        for (EffectType type : m_levelData[static_cast<size_t>(i)].playEffects) {
            const int index = static_cast<int>(type);
            // The list may be shorter than the enum; types beyond its end are skipped, as is None
            // (-1).
            if (index < 0 || index >= static_cast<int>(m_effectList.size())) continue;
            if (engine::ParticleSystem* ps = m_effectList[static_cast<size_t>(index)].get()) out.push_back(ps);
        }
}

void BallEffect::GetStopEffects(const std::vector<engine::ParticleSystem*>& playEffects,
                                std::vector<engine::ParticleSystem*>& out) const {
    out.clear();
    for (const auto& ref : m_effectList) {
        engine::ParticleSystem* ps = ref.get();
        if (ps && std::find(playEffects.begin(), playEffects.end(), ps) == playEffects.end()) out.push_back(ps);
    }
}

void BallEffect::PlayEffects(const std::vector<engine::ParticleSystem*>& effects) {
    for (engine::ParticleSystem* ps : effects) ps->Play();
}

void BallEffect::StopEffects(const std::vector<engine::ParticleSystem*>& effects) {
    for (engine::ParticleSystem* ps : effects) ps->Stop();
}

void BallEffect::Reflect(engine::TypeBuilder<BallEffect>& t) {
    t.Field("m_effectScale", &BallEffect::m_effectScale)
        .Field("m_particleTf", &BallEffect::m_particleTf)
        .Field("m_effectList", &BallEffect::m_effectList)
        .Field("m_test", &BallEffect::m_test);
}
