// InputManager: per-finger touch histories, flicks, swipes, a two-finger pinch and a low-pass
// filtered accelerometer, updated once per frame from the device.
//
// On Android and iOS it reads the touch list (finger indexes 0..3; others are ignored); on every
// other platform the primary mouse button stands in for finger 0 and the scroll wheel, while a
// button is held, for the pinch. Flicks and swipes are measured in screen pixels (origin top
// left, y down). Persistent; the system manager creates it. Nothing is allocated per frame: the
// records and their samples are made once and overwritten.
#pragma once

#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "frame/TouchInfo.h"

namespace engine {
class RectTransform;
}

namespace BaseSystem {

class InputManager : public engine::Component {
public:
    static constexpr int FINGER_COUNT = 4;
    static constexpr int RECORD_FRAME_SIZE = 5;
    static constexpr float SWIPE_VELOCITY = 20.0f;
    static constexpr float SWIPE_DISTANCE = 100.0f;
    static constexpr int FLICK_FRAME = 5;
    static constexpr float FLICK_DISTANCE_RATE = 0.05f;
    static constexpr float ACCELEROMETER_UPDATE_INTERVAL = 1.0f / 60.0f;
    static constexpr float LOW_PASS_KERNEL_WIDTH_IN_SECONDS = 1.0f;
    static constexpr float LOW_PASS_FILTER_FACTOR = ACCELEROMETER_UPDATE_INTERVAL / LOW_PASS_KERNEL_WIDTH_IN_SECONDS;

    InputManager();

    /// Creates the object "InputManager" with this component once; returns the instance.
    static InputManager* Create();
    static InputManager* instance() { return sm_instance.get(); }

    int touchCount() const { return m_touchCount; }
    bool isPinch() const { return m_isPinch; }
    /// Current finger distance over the distance when the pinch began (1 when not pinching).
    float pinchRatio() const { return m_pinchRatio; }
    float pinchDelta() const { return m_pinchDelta; }
    float pinchStartLength() const { return m_pinchStartLength; }
    float pinchCurrentLength() const { return m_pinchCurrentLength; }
    float pinchLength() const { return m_pinchStartLength - m_pinchCurrentLength; }

    /// The newest sample of the order-th present finger (finger order), or nullptr.
    const TouchInfo* GetTouchInfo(int order) const;
    /// The record of a finger index, or nullptr for indexes of FINGER_COUNT or more.
    const TouchInfoRecord* GetTouchInfoRecord(int fingerId) const;
    const TouchInfo* GetCurrentTouchInfo(int fingerId) const;
    const TouchInfo* GetBeganTouchInfo(int fingerId) const;
    const TouchInfo* GetEndedTouchInfo(int fingerId) const;
    const TouchInfo* FindRecentTouchInfo(int fingerId, int frameFromLatest) const;
    /// Among the fingers down (or lifted this frame), the one whose press start has the smallest
    /// id (-1 when its start was not seen), ties to the lower index; nullptr when none.
    const TouchInfoRecord* GetFirstTouchInfoRecord() const;

    /// True in the frame the leading finger is lifted after moving at least 5% of the screen
    /// diagonal over the last 4 frames.
    bool IsFlick() const;
    /// The same, with the flick starting inside a screen rectangle (top-left origin, y down).
    bool IsFlick(const engine::Rect& screenRect) const;
    /// The same, with the flick starting inside the screen rectangle of a UI rectangle.
    bool IsFlick(const engine::RectTransform& rt) const;
    /// Direction class of this frame's flick, or -1.
    int GetFlickAngleType(int divCount, bool isHalfOffset = true) const;
    int GetFlickAngleType(const engine::Rect& screenRect, int divCount, bool isHalfOffset = true) const;
    int GetFlickAngleType(const engine::RectTransform& rt, int divCount, bool isHalfOffset = true) const;
    /// True with this frame's flick start and end screen positions; false with both (0, 0).
    bool GetFlickPosition(engine::Vector2& start, engine::Vector2& end) const;

    /// Screen rectangle (top-left origin, y down) covered by a UI rectangle on an overlay canvas.
    static engine::Rect UIRectToScreenSpace(const engine::RectTransform& rt);
    /// The same from its parts: the world position of its pivot (screen pixels, bottom-left
    /// origin), its own size, its accumulated scale and its pivot.
    static engine::Rect UIRectToScreenSpace(engine::Vector3 worldPosition, engine::Vector2 size,
                                            engine::Vector2 lossyScale, engine::Vector2 pivot);

    /// The raw accelerometer reading now (in g); zero without a device.
    engine::Vector3 GetTrueAcceleration() const;
    engine::Vector3 GetLowPassAcceleration() const { return m_lowPassAcceleration; }

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    const TouchInfoRecord* LeadingEndedRecord() const;
    void UpdateTouches(const engine::Device& device);
    void UpdateMouse(const engine::Device& device);
    void UpdateTouchPinch();
    void UpdateMousePinch(const engine::Device& device);

    static inline engine::Ref<InputManager> sm_instance;

    std::vector<TouchInfoRecord> m_touchInfoRecords;  ///< record i for finger i, made at creation
    int m_touchCount = 0;
    bool m_isPinch = false;
    float m_pinchRatio = 1.0f;
    float m_pinchDelta = 0.0f;
    float m_pinchStartLength = 0.0f;
    float m_pinchCurrentLength = 0.0f;
    engine::Vector3 m_lowPassAcceleration;
    std::array<const TouchInfo*, FINGER_COUNT> m_touchInfoList{};
};

}  // namespace BaseSystem
