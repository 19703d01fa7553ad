// PowerGauge: shows the strength of the current kick as a discrete level. A rectangular mask
// reveals a fill image by a per-level right padding, a ball icon spins faster with the effect
// level, and above a threshold level the icon shakes. The ball pushes its level in.
//
// The bar reads as segments, one per level (a thin divider where each level's fill ends, under
// the fill, so the levels still to charge show as segments), and a mark under the bar stands at
// the level a fully charged shot needs on this stage (for the third star).
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Reflect.h"

namespace engine {
class RectTransform;
class RectMask2D;
}  // namespace engine

class PowerGauge : public engine::Component {
public:
    engine::Vector2 m_stretchRange;  ///< screen ratio bounds (x = min, y = max; 0 or less: not applied)
    std::vector<engine::Ref<engine::RectTransform>> m_stretchRTList;  ///< anchored positions scaled once
    engine::Ref<engine::RectTransform> m_ball;  ///< the icon that spins and shakes
    float m_rotateAngleMin = 0.0f;    ///< degrees per second at effect level 0
    float m_rotateAngleMax = 360.0f;  ///< degrees per second approached near the level count
    float m_shakeInterval = 0.1f;     ///< seconds of game time between shake offsets
    float m_shakeInterpTime = 0.1f;
    float m_shakeLength = 10.0f;      ///< largest shake offset, canvas units
    engine::Ref<engine::RectMask2D> m_mask;
    std::vector<int> m_paddingList;   ///< right padding per level, canvas units before the ratio
    float m_shakeLevel = 2.0f;
    engine::Ref<engine::RectTransform> m_targetMark;  ///< the full-charge mark, moved to its level
    engine::Color m_dividerColor{1.0f, 1.0f, 1.0f, 0.35f};
    float m_dividerWidth = 3.0f;  ///< canvas units

    int level() const { return m_level; }
    int effectLevel() const { return m_effectLevel; }
    /// Shows `level` (clamped to the table); with isApplyEffect it also drives spin and shake.
    void SetPowerLevel(int level, bool isApplyEffect);
    /// Puts the full-charge mark at `level`'s end of the bar; hidden for a level of 0 or less.
    void SetTargetLevel(int level);
    int targetLevel() const { return m_targetLevel; }
    /// Canvas x, in the gauge's own space, where the fill of `level` ends (clamped to the table).
    float LevelEndX(int level) const;
    /// Dividers drawn between the levels.
    int dividerCount() const { return m_dividerCount; }

    /// Spin speed in degrees per second for an effect level.
    float SpinSpeed(int effectLevel) const;
    /// Shake amplitude in canvas units for an effect level.
    float ShakeAmplitude(int effectLevel) const;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnUpdate() override;
    static void Reflect(engine::TypeBuilder<PowerGauge>& t);

private:
    void ShakeStart();
    void ShakeEnd();
    engine::FrameTask Co_Shake();

    void AddDividers();

    int m_level = 0;
    int m_effectLevel = 0;
    int m_targetLevel = 0;
    int m_dividerCount = 0;
    engine::TaskHandle m_shakeAction;
};
