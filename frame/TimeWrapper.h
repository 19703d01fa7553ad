// TimeWrapper: pass-through reads (and setters) of the engine clock and the physics step, for code
// that wants one place to reach time from. Game time is scaled by the global time scale; real time
// is not, and counts every frame's interval as measured.
#pragma once

#include <cstdint>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace BaseSystem {

class TimeWrapper {
public:
    TimeWrapper() = delete;

    /// Seconds of game time since start.
    static float time() { return engine::Time::GameTime(); }
    /// Seconds of game time this frame (the real interval capped at maximumDeltaTime, times the scale).
    static float deltaTime() { return engine::Time::FrameTime(); }
    /// Seconds of real time this frame, uncapped and unscaled.
    static float unscaledDeltaTime() { return engine::Time::RealFrameTime(); }
    /// Seconds of game time per physics step: the running physics world's, or its default without one.
    static float fixedDeltaTime() {
        const engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
        return world ? world->fixedStep() : engine::PhysicsWorld::DEFAULT_FIXED_STEP;
    }
    /// Sets the running physics world's step (at least 0.001 s); without a world there is none to set.
    static void SetFixedDeltaTime(float seconds) {
        if (engine::PhysicsWorld* world = engine::PhysicsWorld::Current()) world->SetFixedStep(seconds);
    }
    /// Longest real interval one frame may count as game time, in seconds.
    static float maximumDeltaTime() { return engine::Engine::Current().clock().maxFrameInterval(); }
    static void SetMaximumDeltaTime(float seconds) { engine::Engine::Current().clock().SetMaxFrameInterval(seconds); }
    /// Game frame time smoothed over the last frames, in seconds.
    static float smoothDeltaTime() { return engine::Engine::Current().clock().smoothFrameTime(); }
    static float timeScale() { return engine::Time::TimeScale(); }
    static void SetTimeScale(float scale) { engine::Time::SetTimeScale(scale); }
    static int64_t frameCount() { return engine::Time::FrameCount(); }
    /// Seconds of real time since start.
    static float realtimeSinceStartup() { return engine::Time::RealTime(); }
    static int targetFrameRate() { return engine::Time::TargetFrameRate(); }
    static void SetTargetFrameRate(int fps) { engine::Time::SetTargetFrameRate(fps); }
    /// Frames per second every frame counts as, whatever time really passed (0: real time).
    static int captureFramerate() { return engine::Engine::Current().clock().captureFrameRate(); }
    static void SetCaptureFramerate(int fps) { engine::Engine::Current().clock().SetCaptureFrameRate(fps); }
};

}  // namespace BaseSystem
