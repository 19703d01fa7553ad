// Device: what the program knows of the phone (or the desktop standing in for it).
//
// Screen and native size in pixels, safe area, current resolution, platform kind, touches, the
// primary pointer (mouse or first finger), the wheel axis, the accelerometer, orientation,
// language, the persistent data folder and the target frame rate. Back ends: SDL (desktop and
// Android) and headless (scripted, for tests and the app's headless mode). Screen coordinates
// have their origin at the bottom left, y up, in pixels.
//
// Back ends fill a DeviceState at the device-poll point of each frame; everything reads it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {

enum class PlatformKind : int { Desktop = 0, Android = 1, IPhone = 2, Headless = 3 };
enum class TouchPhase : int { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };
enum class DeviceOrientation : int { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4, FaceUp = 5, FaceDown = 6 };
enum class SystemLanguage : int { English = 0, Japanese = 1, Other = 2, French = 3, German = 4, Spanish = 5, Chinese = 6, Korean = 7 };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;       ///< screen pixels, origin bottom left
    Vector2 deltaPosition;  ///< since the last frame
    int tapCount = 1;
};

struct DeviceState {
    static constexpr int MAX_TOUCHES = 10;

    Vector2 screenSize{720, 1280};        ///< current screen (window drawable) size in pixels
    Vector2 nativeSize{720, 1280};        ///< display's own resolution
    Rect safeArea{0, 0, 720, 1280};       ///< pixels, origin bottom left
    Vector2 currentResolution{720, 1280}; ///< display mode resolution
    float pixelsPerPoint = 1.0f;          ///< screen pixels per point (a touch target's unit)
    PlatformKind platform = PlatformKind::Desktop;
    bool touchPage = false;               ///< a page shown on a touch screen (the page says so)
    DeviceOrientation orientation = DeviceOrientation::Portrait;
    SystemLanguage language = SystemLanguage::English;

    std::array<Touch, MAX_TOUCHES> touches{};
    int touchCount = 0;

    // Primary pointer: the mouse on desktop; on a touch screen the first finger.
    bool pointerHeld = false;
    bool pointerDown = false;  ///< went down this frame
    bool pointerUp = false;    ///< went up this frame
    Vector2 pointerPosition;   ///< screen pixels, origin bottom left
    float wheel = 0.0f;        ///< "Mouse ScrollWheel" axis this frame
    bool backPressed = false;  ///< the phone's Back button (Esc on a keyboard) went down this frame

    Vector3 acceleration{0, -1, 0};  ///< in g
    bool hasFocus = true;

    /// Held in the hand: a phone platform, or a page on a touch screen.
    bool handheld() const { return touchPage || platform == PlatformKind::Android || platform == PlatformKind::IPhone; }
};

class Device : public Subsystem {
public:
    ~Device() override = default;

    /// The device of the running engine (the one added as a subsystem); asserts if none.
    static Device& Current();

    const DeviceState& state() const { return m_state; }
    std::string persistentDataPath() const { return m_dataPath; }
    void SetPersistentDataPath(std::string path) { m_dataPath = std::move(path); }
    int targetFrameRate() const { return m_targetFrameRate; }
    virtual void SetTargetFrameRate(int fps) { m_targetFrameRate = fps; }

    // Convenience reads.
    int touchCount() const { return m_state.touchCount; }
    const Touch& GetTouch(int i) const { return m_state.touches[static_cast<size_t>(i)]; }
    bool GetMouseButton() const { return m_state.pointerHeld; }
    bool GetMouseButtonDown() const { return m_state.pointerDown; }
    bool GetMouseButtonUp() const { return m_state.pointerUp; }
    Vector2 mousePosition() const { return m_state.pointerPosition; }
    /// Named input axes; "Mouse ScrollWheel" is the wheel. Unknown names read 0.
    float GetAxis(std::string_view name) const { return name == "Mouse ScrollWheel" ? m_state.wheel : 0.0f; }

    /// Widths in pixels of the screen's edges that the UI keeps clear of (a notch, rounded corners,
    /// system bars), as the page (the browser's safe-area insets) or the command line sets them.
    /// The safe area is the screen less the wider of these and the ones the back end reads from
    /// the phone's own system, edge by edge; each pair of opposite insets takes at most half of
    /// the screen's side.
    struct Insets {
        float left = 0, top = 0, right = 0, bottom = 0;
    };
    void SetSafeAreaInsets(Insets insets) {
        m_insets = insets;
        m_state.safeArea = SafeAreaOf(m_state.screenSize);
    }
    Insets safeAreaInsets() const { return m_insets; }
    /// Screen pixels per point as the page or the command line knows it (the browser's device
    /// pixel ratio); 0 leaves it to the back end (the window's pixels over its screen units).
    void SetPixelsPerPoint(float pixelsPerPoint) {
        m_pixelsPerPoint = pixelsPerPoint > 0 ? pixelsPerPoint : 0;
        if (m_pixelsPerPoint > 0) m_state.pixelsPerPoint = m_pixelsPerPoint;
    }

    /// Whether the page is shown on a touch screen (the browser's page tells the game).
    void SetTouchPage(bool on) { m_state.touchPage = on; }

    /// Pointer input from a program (a script, the autoplayer) instead of the hardware: one entry
    /// per frame, applied at the end of each device poll in order.
    enum class PointerAction : int { Down = 0, Move = 1, Up = 2 };
    void InjectPointer(PointerAction action, Vector2 position) { m_injected.push_back({action, position}); }
    bool hasInjectedPointer() const { return m_injectedRead < m_injected.size(); }
    /// Back pressed by a program (a script, a test): seen as backPressed in the next poll.
    void InjectBack() { m_injectedBack = true; }

protected:
    /// The safe area of a screen of that size with the insets set.
    Rect SafeAreaOf(Vector2 screen) const {
        auto pair = [](float a, float b, float side) {
            a = a > 0 ? a : 0;
            b = b > 0 ? b : 0;
            const float k = a + b > side * 0.5f ? side * 0.5f / (a + b) : 1.0f;
            return std::pair<float, float>{a * k, b * k};
        };
        const Insets& p = m_platformInsets;
        auto [left, right] = pair(std::max(m_insets.left, p.left), std::max(m_insets.right, p.right), screen.x);
        auto [bottom, top] = pair(std::max(m_insets.bottom, p.bottom), std::max(m_insets.top, p.top), screen.y);
        return {left, bottom, screen.x - left - right, screen.y - bottom - top};
    }

    /// Back ends call this at the start of PollDevice: clears this frame's pointer flags and wheel,
    /// drops touches that ended last frame and marks the rest stationary until an event moves them.
    void BeginPoll() {
        m_state.pointerDown = false;
        m_state.pointerUp = false;
        m_state.wheel = 0.0f;
        m_state.backPressed = m_injectedBack;
        m_injectedBack = false;
        int kept = 0;
        for (int i = 0; i < m_state.touchCount; ++i) {
            Touch t = m_state.touches[static_cast<size_t>(i)];
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
            t.phase = TouchPhase::Stationary;
            t.deltaPosition = {};
            m_state.touches[static_cast<size_t>(kept++)] = t;
        }
        m_state.touchCount = kept;
    }
    /// Back ends call this at the end of PollDevice.
    void ApplyInjectedPointer() {
        if (m_injectedRead >= m_injected.size()) return;
        Injected in = m_injected[m_injectedRead++];
        if (m_injectedRead == m_injected.size()) {  // all taken: reuse the storage from the start
            m_injected.clear();
            m_injectedRead = 0;
        }
        m_state.pointerPosition = in.position;
        if (in.action == PointerAction::Down) {
            m_state.pointerHeld = true;
            m_state.pointerDown = true;
        } else if (in.action == PointerAction::Up) {
            m_state.pointerHeld = false;
            m_state.pointerUp = true;
        }
    }
    struct Injected {
        PointerAction action;
        Vector2 position;
    };
    std::vector<Injected> m_injected;  // a queue read from m_injectedRead; emptied once all are read
    size_t m_injectedRead = 0;
    bool m_injectedBack = false;
    DeviceState m_state;
    Insets m_insets;          // from the page or the command line
    Insets m_platformInsets;  // from the phone's system, read by the back end
    float m_pixelsPerPoint = 0;  // set from outside; 0: the back end's own
    std::string m_dataPath = ".";
    int m_targetFrameRate = 60;
};

}  // namespace engine
