/*
 * Plays back scripted input, one queued frame per poll, into the DeviceState that the rest of the
 * engine reads. The Queue calls append to m_frames and PollDevice takes from its front, so input
 * shows up in the order it was queued. Device::Current() also lives here and finds whichever
 * Device is registered with the current engine.
 */
#include "engine/platform/HeadlessDevice.h"

#include <cassert>

namespace engine {

Device& Device::Current() {
    Device* d = Engine::Current().FindSubsystem<Device>();
    assert(d && "the engine has no Device");
    return *d;
}

HeadlessDevice::HeadlessDevice(Engine& engine) : m_engine(engine) {
    m_state.platform = PlatformKind::Headless;
    engine.AddSubsystem(this);
}

// The engine is held by reference, so it must outlive this device.
HeadlessDevice::~HeadlessDevice() { m_engine.RemoveSubsystem(this); }

void HeadlessDevice::SetScreenSize(Vector2 size, bool alsoNative) {
    m_state.screenSize = size;
    m_state.currentResolution = size;
    if (alsoNative) m_state.nativeSize = size;
    // Recomputed from the insets, which replaces an area set earlier through SetSafeArea.
    m_state.safeArea = SafeAreaOf(size);
}

void HeadlessDevice::QueuePointerDown(Vector2 p) { m_frames.push_back({FrameInput::Kind::Down, p, 0, {}}); }
void HeadlessDevice::QueuePointerMove(Vector2 p) { m_frames.push_back({FrameInput::Kind::Move, p, 0, {}}); }
void HeadlessDevice::QueuePointerUp(Vector2 p) { m_frames.push_back({FrameInput::Kind::Up, p, 0, {}}); }
void HeadlessDevice::QueueIdleFrame() { m_frames.push_back({}); }
void HeadlessDevice::QueueTouches(const std::vector<Touch>& t) { m_frames.push_back({FrameInput::Kind::Touches, {}, 0, t}); }
void HeadlessDevice::QueueWheel(float amount) { m_frames.push_back({FrameInput::Kind::Wheel, {}, amount, {}}); }

void HeadlessDevice::PollDevice() {
    BeginPoll();
    // Injected input is taken only on polls with no scripted frame left; until then it stays
    // queued.
    if (m_frames.empty()) {
        ApplyInjectedPointer();
        return;
    }
    FrameInput in = std::move(m_frames.front());
    m_frames.pop_front();
    switch (in.kind) {
        case FrameInput::Kind::Idle: break;
        case FrameInput::Kind::Down:
            m_state.pointerHeld = true;
            m_state.pointerDown = true;
            m_state.pointerPosition = in.position;
            break;
        case FrameInput::Kind::Move: m_state.pointerPosition = in.position; break;
        case FrameInput::Kind::Up:
            m_state.pointerHeld = false;
            m_state.pointerUp = true;
            m_state.pointerPosition = in.position;
            break;
        case FrameInput::Kind::Wheel: m_state.wheel = in.wheel; break;
        case FrameInput::Kind::Touches: {
            // The list replaces touches carried over by BeginPoll; those past MAX_TOUCHES are
            // dropped, so 12 queued touches leave the first 10.
            m_state.touchCount = 0;
            for (const Touch& t : in.touches) {
                if (m_state.touchCount >= DeviceState::MAX_TOUCHES) break;
                m_state.touches[static_cast<size_t>(m_state.touchCount++)] = t;
            }
            break;
        }
    }
}

}  // namespace engine
