// SceneRatioGovernor: picks the 3D scene's pixels per point so that frames keep to their budget.
//
// The ratio climbs a ladder of steps (1, 1.25, 1.5, 1.75, 2, 2.5, 3, 4 and the screen's own
// pixels per point at the top, never above it). It starts at the highest step no higher than 2.
// Frames are judged in windows of WINDOW_FRAMES by their median interval (a single long frame, a
// scene loading, moves nothing): a window over the budget by more than a fifth steps down; calm
// windows (within the budget and its twentieth) step up once they have lasted the wait of the
// step above, which starts at CALM_SECONDS and doubles each time that step ran long, so a ratio
// the device cannot hold is tried again ever more rarely instead of every few seconds.
//
// No GL: the renderer's SceneTarget applies scale(). Update() allocates nothing.
#pragma once

#include <array>

namespace engine {

class SceneRatioGovernor {
public:
    static constexpr int WINDOW_FRAMES = 30;
    static constexpr float START_RATIO = 2.0f;
    static constexpr float CALM_SECONDS = 2.0f;
    static constexpr float MAX_WAIT_SECONDS = 64.0f;

    /// budgetSeconds: the frame time to hold (1/60 s for a 60 Hz display).
    explicit SceneRatioGovernor(float budgetSeconds = 1.0f / 60.0f);

    /// The screen's pixels per point. The ladder is rebuilt below it; the ratio keeps its step
    /// where it still can (the first call starts at START_RATIO or below).
    void SetScreenRatio(float pixelsPerPoint);
    /// Counts one frame's interval, seconds; true when the ratio changed.
    bool Update(float frameSeconds);
    /// Forgets the frames of the window under way (the page was hidden, the screen was resized).
    void Restart() { m_count = 0; }

    /// The scene's pixels per point.
    float ratio() const { return m_steps[static_cast<size_t>(m_step)]; }
    /// The share of the screen's resolution the scene is drawn at (ratio over the screen's own).
    float scale() const { return m_screenRatio > 0 ? ratio() / m_screenRatio : 1.0f; }

private:
    static constexpr int MAX_STEPS = 9;
    float m_budget;
    float m_screenRatio = 0;  ///< 0 until the screen's is known
    std::array<float, MAX_STEPS> m_steps{};
    std::array<float, MAX_STEPS> m_wait{};  ///< calm seconds needed before trying each step
    int m_stepCount = 1;
    int m_step = 0;
    std::array<float, WINDOW_FRAMES> m_window{};
    int m_count = 0;
    float m_calm = 0;  ///< seconds of calm windows in a row at this step
};

}  // namespace engine
