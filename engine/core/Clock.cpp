#include "engine/core/Clock.h"

#include "engine/core/Engine.h"

namespace engine {

void Clock::Advance(float realInterval) {
    if (realInterval < 0.0f) realInterval = 0.0f;
    if (realInterval > m_maxFrameInterval) realInterval = m_maxFrameInterval;
    m_realFrameTime = realInterval;
    m_frameTime = realInterval * m_timeScale;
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
