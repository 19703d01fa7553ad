/*
 * Shows a kick level as a masked bar and turns a separate effect level into the spin and shake of
 * an icon. SetPowerLevel stores both levels; OnUpdate reads the effect level every frame and the
 * Co_Shake task reads it at every interval, so a change needs no restart. The fill, the dividers
 * and the target mark share the padding table and the screen ratio, which keeps their edges
 * aligned. OnCreate must run first, because it guarantees the non-empty table that the clamps and
 * the spin ratio depend on.
 */
#include "game/hud/PowerGauge.h"

#include <algorithm>
#include <random>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "game/hud/StretchScreen.h"
#include "engine/scene/TypeRegistry.h"

using engine::Vector2;
using engine::Vector3;

namespace {
// One generator serves every gauge. Its fixed seed makes the sequence of shake angles the same on
// each run.
std::mt19937& Random() {
    static std::mt19937 rng(20261222u);
    return rng;
}
}  // namespace

void PowerGauge::Reflect(engine::TypeBuilder<PowerGauge>& t) {
    t.Field("m_stretchRange", &PowerGauge::m_stretchRange)
        .Field("m_stretchRTList", &PowerGauge::m_stretchRTList)
        .Field("m_ball", &PowerGauge::m_ball)
        .Field("m_rotateAngleMin", &PowerGauge::m_rotateAngleMin)
        .Field("m_rotateAngleMax", &PowerGauge::m_rotateAngleMax)
        .Field("m_shakeInterval", &PowerGauge::m_shakeInterval)
        .Field("m_shakeInterpTime", &PowerGauge::m_shakeInterpTime)
        .Field("m_shakeLength", &PowerGauge::m_shakeLength)
        .Field("m_mask", &PowerGauge::m_mask)
        .Field("m_paddingList", &PowerGauge::m_paddingList)
        .Field("m_shakeLevel", &PowerGauge::m_shakeLevel)
        .Field("m_targetMark", &PowerGauge::m_targetMark)
        .Field("m_dividerColor", &PowerGauge::m_dividerColor)
        .Field("m_dividerWidth", &PowerGauge::m_dividerWidth);
}

void PowerGauge::OnCreate() {
    if (m_paddingList.empty()) {
        // Clamping and the spin ratio need at least one level; one level of no padding shows a full gauge.
        engine::Log::Warning("PowerGauge on \"" + sceneObject()->path() + "\": m_paddingList is empty; using one level");
        m_paddingList.push_back(0);
    }
    // Comes after the table is filled, as the number of dividers and their places are read from
    // it. The target mark then starts hidden, at level 0.
    AddDividers();
    SetTargetLevel(0);
}

// Takes the bar's anchored x as its left edge and steps back from the right edge by the scaled
// padding: x 10, width 300, padding 100 and ratio 1 give 210. Returns 0 when the mask or its rect
// is absent.
float PowerGauge::LevelEndX(int level) const {
    const engine::RectMask2D* mask = m_mask.get();
    const engine::RectTransform* bar = mask ? mask->sceneObject()->GetComponent<engine::RectTransform>() : nullptr;
    if (!bar) return 0.0f;
    const int a = std::clamp(level, 0, static_cast<int>(m_paddingList.size()) - 1);
    const float r = StretchScreen::CalcScreenRatio(m_stretchRange.x, m_stretchRange.y);
    return bar->anchoredPosition().x + bar->sizeDelta().x - r * static_cast<float>(m_paddingList[static_cast<size_t>(a)]);
}

void PowerGauge::AddDividers() {
    const engine::RectMask2D* mask = m_mask.get();
    const engine::RectTransform* bar = mask ? mask->sceneObject()->GetComponent<engine::RectTransform>() : nullptr;
    if (!bar) return;
    // Between two levels only: the bar's own ends need none.
    const int levels = static_cast<int>(m_paddingList.size());
    // The first and last levels get no divider: a table of 4 levels has them at levels 1 and 2,
    // and one of 2 levels has none.
    for (int level = 1; level + 1 < levels; ++level) {
        engine::SceneObject* o = sceneObject()->engine().CreateObject("Divider" + std::to_string(level), sceneObject()->scene());
        o->SetLayer(sceneObject()->layer());
        o->transform()->SetParent(transform(), false);
        auto* rect = o->AddComponent<engine::RectTransform>();
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({0, 0});
        // The pivot is at the middle of the foot, so the line is centred on the level's end and
        // rises from the bar's anchored y.
        rect->SetPivot({0.5f, 0});
        rect->SetSizeDelta({m_dividerWidth, bar->sizeDelta().y});
        rect->SetAnchoredPosition({LevelEndX(level), bar->anchoredPosition().y});
        auto* image = o->AddComponent<engine::Image>();
        image->SetColor(m_dividerColor);
        image->SetRaycastTarget(false);
        // Under the fill: the levels still to charge read as segments, the charged part as one bar.
        o->transform()->SetSiblingIndex(mask->transform()->GetSiblingIndex());
        ++m_dividerCount;
    }
}

// The level is stored as given, while LevelEndX clamps the position. A level beyond the table
// therefore puts the mark at the last level's end, yet targetLevel() still returns the larger
// number.
void PowerGauge::SetTargetLevel(int level) {
    m_targetLevel = level;
    engine::RectTransform* mark = m_targetMark.get();
    if (!mark) return;
    const bool show = level > 0;
    if (show) mark->SetAnchoredPosition({LevelEndX(level), mark->anchoredPosition().y});
    if (mark->sceneObject()->activeSelf() != show) mark->sceneObject()->SetActive(show);
}

void PowerGauge::OnFirstFrame() {
    ShakeStart();
    // This multiplies the current positions in place, so it must happen just once; a second pass
    // would apply the ratio twice.
    float r = StretchScreen::CalcScreenRatio(m_stretchRange.x, m_stretchRange.y);
    for (auto& rt : m_stretchRTList)
        if (engine::RectTransform* t = rt.get()) t->SetAnchoredPosition(t->anchoredPosition() * r);
}

void PowerGauge::SetPowerLevel(int level, bool isApplyEffect) {
    float r = StretchScreen::CalcScreenRatio(m_stretchRange.x, m_stretchRange.y);
    int a = std::clamp(level, 0, static_cast<int>(m_paddingList.size()) - 1);
    if (engine::RectMask2D* mask = m_mask.get()) {
        engine::Vector4 p = mask->padding();
        // Only the right side changes; the other paddings stay as the scene set them. A padding of
        // 100 at ratio 1.5 hides 150 units.
        p.z = r * static_cast<float>(m_paddingList[static_cast<size_t>(a)]);
        mask->SetPadding(p);
    }
    m_level = a;
    // Without the flag the bar moves alone, and the icon keeps spinning and shaking at the earlier
    // effect level.
    if (isApplyEffect) m_effectLevel = a;
}

float PowerGauge::SpinSpeed(int effectLevel) const {
    // Divides by the level count, not by the highest index, so the top level stays short of the
    // maximum: level 3 of 4 gives 0.75, or 270 degrees per second between 0 and 360.
    float ratio = engine::Clamp01(static_cast<float>(effectLevel) / static_cast<float>(m_paddingList.size()));
    return engine::LerpUnclamped(m_rotateAngleMin, m_rotateAngleMax, ratio);
}

float PowerGauge::ShakeAmplitude(int effectLevel) const {
    // No shake up to m_shakeLevel, then a linear rise that is full at twice that level. With
    // threshold 2 and length 10, level 3 gives 5 and level 4 gives 10. A threshold of 0 or less
    // skips the division and shakes fully at any level above it.
    float over = std::max(static_cast<float>(effectLevel) - m_shakeLevel, 0.0f);
    float t = m_shakeLevel > 0.0f ? engine::Clamp01(over / m_shakeLevel) : (over > 0.0f ? 1.0f : 0.0f);
    return engine::Lerp(0.0f, m_shakeLength, t);
}

void PowerGauge::OnUpdate() {
    engine::RectTransform* ball = m_ball.get();
    if (!ball) return;
    // Clockwise on screen: a negative turn about the icon's own z axis.
    ball->transform()->Rotate(Vector3::Forward(), -(SpinSpeed(m_effectLevel) * engine::Time::FrameTime()), engine::Space::Self);
}

void PowerGauge::ShakeStart() {
    // A second task would fight the first over the icon's position.
    if (m_shakeAction.IsRunning()) return;
    m_shakeAction = StartTask(Co_Shake());
}

void PowerGauge::ShakeEnd() { StopTask(m_shakeAction); }

engine::FrameTask PowerGauge::Co_Shake() {
    std::uniform_real_distribution<float> angles(0.0f, 360.0f);
    for (;;) {
        float amplitude = ShakeAmplitude(m_effectLevel);
        float angle = angles(Random());
        // The direction is random but the distance is always the full amplitude. The result
        // replaces the anchored position instead of adding to it, so offsets never pile up and the
        // icon rests at {0, 0} when the amplitude is 0.
        Vector3 offset = engine::Quaternion::AngleAxis(angle, Vector3::Forward()) * Vector3{0, 1, 0} * amplitude;
        if (engine::RectTransform* ball = m_ball.get()) ball->SetAnchoredPosition({offset.x, offset.y});
        co_await engine::WaitSeconds{m_shakeInterval};
    }
}
