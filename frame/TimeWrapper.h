// TimeWrapper: pass-through reads (and the two setters) of the engine clock, for code that wants
// one place to reach time from. Game time is scaled by the global time scale; real time is not.
#pragma once

#include <cstdint>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"

namespace BaseSystem {

class TimeWrapper {
public:
    TimeWrapper() = delete;

    /// Seconds of game time since start.
    static float time() { return engine::Time::GameTime(); }
    /// Seconds of game time this frame.
    static float deltaTime() { return engine::Time::FrameTime(); }
    /// Seconds of real time this frame (capped like the game interval).
    static float unscaledDeltaTime() { return engine::Time::RealFrameTime(); }
    /// Longest real interval one frame may count, in seconds.
    static float maximumDeltaTime() { return engine::Engine::Current().clock().maxFrameInterval(); }
    static void SetMaximumDeltaTime(float seconds) { engine::Engine::Current().clock().SetMaxFrameInterval(seconds); }
    static float timeScale() { return engine::Time::TimeScale(); }
    static void SetTimeScale(float scale) { engine::Time::SetTimeScale(scale); }
    static int64_t frameCount() { return engine::Time::FrameCount(); }
    /// Seconds of real time since start.
    static float realtimeSinceStartup() { return engine::Time::RealTime(); }
    static int targetFrameRate() { return engine::Time::TargetFrameRate(); }
    static void SetTargetFrameRate(int fps) { engine::Time::SetTargetFrameRate(fps); }
};

}  // namespace BaseSystem
