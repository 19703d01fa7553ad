#include "engine/render/SceneRatioGovernor.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float LADDER[] = {1.0f, 1.25f, 1.5f, 1.75f, 2.0f, 2.5f, 3.0f, 4.0f};
constexpr float LONG = 1.2f;   // a window's median past this share of the budget steps down
constexpr float CALM = 1.05f;  // within this share it counts as calm
}  // namespace

SceneRatioGovernor::SceneRatioGovernor(float budgetSeconds) : m_budget(budgetSeconds) { m_steps[0] = 1.0f; }

void SceneRatioGovernor::SetScreenRatio(float pixelsPerPoint) {
    if (!(pixelsPerPoint > 0) || !std::isfinite(pixelsPerPoint) || pixelsPerPoint == m_screenRatio) return;
    const float keep = m_screenRatio == 0 ? START_RATIO : ratio();
    m_screenRatio = pixelsPerPoint;
    m_stepCount = 0;
    for (float r : LADDER)
        if (r < pixelsPerPoint * 0.999f && m_stepCount < MAX_STEPS - 1) m_steps[static_cast<size_t>(m_stepCount++)] = r;
    m_steps[static_cast<size_t>(m_stepCount++)] = pixelsPerPoint;
    m_wait.fill(CALM_SECONDS);
    m_step = 0;
    for (int i = 0; i < m_stepCount; ++i)
        if (m_steps[static_cast<size_t>(i)] <= keep * 1.001f) m_step = i;
    m_count = 0;
    m_calm = 0;
}

bool SceneRatioGovernor::Update(float frameSeconds) {
    if (!(frameSeconds > 0) || !std::isfinite(frameSeconds)) return false;
    m_window[static_cast<size_t>(m_count++)] = frameSeconds;
    if (m_count < WINDOW_FRAMES) return false;
    m_count = 0;
    std::array<float, WINDOW_FRAMES> sorted = m_window;
    auto middle = sorted.begin() + WINDOW_FRAMES / 2;
    std::nth_element(sorted.begin(), middle, sorted.end());
    const float median = *middle;
    if (median > m_budget * LONG) {
        m_calm = 0;
        if (m_step == 0) return false;
        // This step could not be held: the next try of it waits twice as long.
        float& wait = m_wait[static_cast<size_t>(m_step)];
        wait = std::min(MAX_WAIT_SECONDS, wait * 2);
        --m_step;
        return true;
    }
    if (median > m_budget * CALM) {
        m_calm = 0;
        return false;
    }
    float windowSeconds = 0;
    for (float f : m_window) windowSeconds += f;
    m_calm += windowSeconds;
    // (Sums of frame times fall a hair short of whole seconds.)
    if (m_step + 1 >= m_stepCount || m_calm < m_wait[static_cast<size_t>(m_step + 1)] - 0.01f) return false;
    ++m_step;
    m_calm = 0;
    return true;
}

}  // namespace engine
