// The engine clock: game time (scaled by the global time scale) and real time (unscaled).
//
// Each frame the real interval counts as measured for real time; the game interval is the real one
// capped at the longest frame interval, times the time scale. With a capture frame rate set, every
// frame counts exactly 1 / rate seconds instead of the measured interval (recording at a fixed rate).
// `Time` is the read facade components use; the engine owns the one Clock.
#pragma once

#include <cstdint>

namespace engine {

class Clock {
public:
    /// Advances one frame by a real interval in seconds.
    void Advance(float realInterval);

    float frameTime() const { return m_frameTime; }         ///< seconds of game time this frame
    float realFrameTime() const { return m_realFrameTime; } ///< seconds of real time this frame, uncapped
    /// Game frame time smoothed over recent frames (seconds); follows steady changes within ~10 frames.
    float smoothFrameTime() const { return m_smoothFrameTime; }
    double gameTime() const { return m_gameTime; }          ///< seconds of game time since start
    double realTime() const { return m_realTime; }          ///< seconds of real time since start
    float timeScale() const { return m_timeScale; }
    void SetTimeScale(float scale) { m_timeScale = scale < 0.0f ? 0.0f : scale; }
    int64_t frameCount() const { return m_frameCount; }
    float maxFrameInterval() const { return m_maxFrameInterval; }
    /// Seconds; negative or NaN counts as 0 (every frame then counts no game time).
    void SetMaxFrameInterval(float seconds) { m_maxFrameInterval = seconds > 0.0f ? seconds : 0.0f; }
    int targetFrameRate() const { return m_targetFrameRate; }
    void SetTargetFrameRate(int fps) { m_targetFrameRate = fps; }
    /// Frames per second every frame counts as (0: the measured interval). Negative counts as 0.
    int captureFrameRate() const { return m_captureFrameRate; }
    void SetCaptureFrameRate(int fps) { m_captureFrameRate = fps < 0 ? 0 : fps; }

private:
    float m_timeScale = 1.0f;
    float m_frameTime = 0.0f;
    float m_realFrameTime = 0.0f;
    float m_smoothFrameTime = 0.0f;
    double m_gameTime = 0.0;
    double m_realTime = 0.0;
    int64_t m_frameCount = 0;
    float m_maxFrameInterval = 1.0f / 3.0f;
    int m_targetFrameRate = 60;
    int m_captureFrameRate = 0;
};

/// Read access to the running engine's clock.
namespace Time {
float FrameTime();
float RealFrameTime();
float GameTime();
float RealTime();
float TimeScale();
void SetTimeScale(float scale);
int64_t FrameCount();
int TargetFrameRate();
void SetTargetFrameRate(int fps);
}  // namespace Time

}  // namespace engine
