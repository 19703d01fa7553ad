/*
 * Advances game and real time together by one frame, and forwards the Time functions to the
 * current engine's clock, so those need an engine on the calling thread.
 */
#include "engine/core/Clock.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"

namespace engine {

namespace {
// Weight of the newest frame in the smoothed frame time.
constexpr float SMOOTHING = 0.2f;
}  // namespace

void Clock::Advance(float realInterval) {
    if (m_captureFrameRate > 0) realInterval = 1.0f / static_cast<float>(m_captureFrameRate);
    if (!(realInterval >= 0.0f) || !std::isfinite(realInterval)) realInterval = 0.0f;  // negative, NaN, infinite
    m_realFrameTime = realInterval;
    // Example: a 0.5 s interval with the default cap of 1/3 s and a time scale of 0.5 gives about
    // 0.167 s of game time, while real time still grows by 0.5 s.
    m_frameTime = std::min(realInterval, m_maxFrameInterval) * m_timeScale;
    // The first frame seeds the average with its own value, so it does not climb from 0.
    m_smoothFrameTime = m_frameCount == 0 ? m_frameTime : m_smoothFrameTime + (m_frameTime - m_smoothFrameTime) * SMOOTHING;
    m_realTime += realInterval;
    m_gameTime += m_frameTime;
    ++m_frameCount;
}

namespace Time {
float FrameTime() { return Engine::Current().clock().frameTime(); }
float RealFrameTime() { return Engine::Current().clock().realFrameTime(); }
float GameTime() { return static_cast<float>(Engine::Current().clock().gameTime()); }
float RealTime() { return static_cast<float>(Engine::Current().clock().realTime()); }
float TimeScale() { return Engine::Current().clock().timeScale(); }
void SetTimeScale(float scale) { Engine::Current().clock().SetTimeScale(scale); }
int64_t FrameCount() { return Engine::Current().clock().frameCount(); }
int TargetFrameRate() { return Engine::Current().clock().targetFrameRate(); }
void SetTargetFrameRate(int fps) { Engine::Current().clock().SetTargetFrameRate(fps); }
}  // namespace Time

}  // namespace engine
