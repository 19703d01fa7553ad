// Touch samples and per-finger histories of the input manager.
//
// A TouchInfo is one sample of one finger in three spaces: native pixels (origin bottom left,
// y up), screen pixels (origin top left, y down) and app units (through RenderManager). A
// TouchInfoRecord keeps one finger's current, press-start and press-end samples and the last few
// samples, oldest first. Every sample object is made with its record and later only overwritten,
// so a pointer to one stays valid for the record's life and always shows its slot's values.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/Device.h"

namespace BaseSystem {

enum class TouchState : int32_t { Began = 0, Ended = 1, Moved = 2, Illegal = 3 };

class TouchInfo {
public:
    int32_t id = -1;                      ///< finger index 0..3, -1 when empty
    TouchState state = TouchState::Illegal;
    float time = 0.0f;                    ///< game time (s since start) when taken
    engine::Vector2 position;             ///< screen pixels, top-left origin, y down
    engine::Vector2 appPosition;          ///< app units
    engine::Vector2 nativePosition;       ///< device pixels, bottom-left origin, y up

    float x() const { return position.x; }
    float y() const { return position.y; }
    bool IsBegan() const { return state == TouchState::Began; }
    bool IsMoved() const { return state == TouchState::Moved; }
    bool IsEnded() const { return state == TouchState::Ended; }
    bool IsIllegal() const { return state == TouchState::Illegal; }

    /// Empties the sample.
    void Initialize() { *this = TouchInfo{}; }
    void Copy(const TouchInfo& src) { *this = src; }
    /// Fills the sample from a native position: the screen position flips y by the current
    /// screen height; the app position comes from RenderManager.
    void Setup(int32_t id, TouchState state, engine::Vector2 nativePos);
};

class TouchInfoRecord {
public:
    TouchInfoRecord(int32_t id, int32_t recentCapacity);

    int32_t id;
    int32_t recentCapacity;
    TouchInfo currentInfo;
    TouchInfo beganInfo;     ///< empty until a press begins, and again after release
    TouchInfo endedInfo;     ///< set only in the frame the press ends (until the next press)
    std::vector<TouchInfo> recentInfos;  ///< oldest first; the last is this frame's sample

    /// The sample `frameFromLatest` frames before the newest, clamped to the oldest kept.
    const TouchInfo* FindRecentInfo(int frameFromLatest) const;

    /// Dispatches a device touch phase: began, moved/stationary, ended/cancelled.
    void Update(engine::TouchPhase phase, engine::Vector2 nativePos);
    void UpdateBegan(engine::Vector2 nativePos);
    /// A finger that is down, moving or not, gives a Moved sample.
    void UpdateStationary(engine::Vector2 nativePos);
    void UpdateEnded(engine::Vector2 nativePos);
    /// No finger this frame.
    void UpdateReleased();

    /// Screen distance between the sample `frame` frames back and the current one; 0 when
    /// either is empty.
    float GetRecentDeltaDistance(int frame) const;
    /// True when the finger moved at least distanceRate x the screen diagonal between the sample
    /// `frame` frames back (at most recentCapacity - 1) and now.
    bool IsFlick(int frame, float distanceRate) const;
    /// The same, with the old sample inside `screenRect` (screen space, bounds included).
    bool IsFlick(const engine::Rect& screenRect, int frame, float distanceRate) const;
    /// Direction class of the flick (see Math::CalcAngleType), or -1 when it is no flick.
    int GetFlickAngleType(int divCount, int frame, float distanceRate, bool isHalfOffset = true) const;
    int GetFlickAngleType(const engine::Rect& screenRect, int divCount, int frame, float distanceRate,
                          bool isHalfOffset = true) const;
    /// Angle of the flick in radians (screen space, +π/2 points down), or 0 when no flick.
    float GetFlickRadian(int frame, float distanceRate) const;
    float GetFlickDegree(int frame, float distance) const;
    /// Direction class from the press start to now, or -1 when either sample is empty.
    int GetSwipeAngleType(int divCount, bool isHalfOffset = true) const;
    float GetSwipeRadian() const;
    float GetSwipeDegree() const;

private:
    void UpdateRecent();
    int ClampFrame(int frame) const;
};

}  // namespace BaseSystem
