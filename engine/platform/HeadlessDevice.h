// HeadlessDevice: a scriptable device for tests and the app's headless mode.
//
// Tests set the screen, safe area, orientation, language and platform, and queue pointer and
// touch input; queued input is applied at the next device poll, one frame's worth at a time.
#pragma once

#include <deque>
#include <vector>

#include "engine/platform/Device.h"

namespace engine {

class HeadlessDevice : public Device {
public:
    explicit HeadlessDevice(Engine& engine);
    ~HeadlessDevice() override;

    DeviceState& mutableState() { return m_state; }
    void SetScreenSize(Vector2 size, bool alsoNative = true);
    void SetSafeArea(Rect area) { m_state.safeArea = area; }
    /// The insets a phone's own system would report (the SDL back end reads them on a phone).
    void SetPlatformInsets(Insets insets) {
        m_platformInsets = insets;
        m_state.safeArea = SafeAreaOf(m_state.screenSize);
    }
    void SetPlatform(PlatformKind kind) { m_state.platform = kind; }
    void SetOrientation(DeviceOrientation o) { m_state.orientation = o; }
    void SetLanguage(SystemLanguage l) { m_state.language = l; }
    void SetAcceleration(Vector3 a) { m_state.acceleration = a; }

    /// Pointer input for the coming frames: each call is one frame's event, applied in order.
    void QueuePointerDown(Vector2 position);
    void QueuePointerMove(Vector2 position);
    void QueuePointerUp(Vector2 position);
    /// Leaves the pointer as it is for one frame (held or not).
    void QueueIdleFrame();
    /// Touches for one coming frame (replaces the touch list for that frame).
    void QueueTouches(const std::vector<Touch>& touches);
    void QueueWheel(float amount);
    bool hasQueuedInput() const { return !m_frames.empty(); }

    void PollDevice() override;

private:
    struct FrameInput {
        enum class Kind { Idle, Down, Move, Up, Touches, Wheel } kind = Kind::Idle;
        Vector2 position;
        float wheel = 0;
        std::vector<Touch> touches;
    };
    Engine& m_engine;
    std::deque<FrameInput> m_frames;
};

}  // namespace engine
