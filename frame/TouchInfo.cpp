/*
 * Turns each finger's device position into a sample in three coordinate spaces, keeps a sliding
 * history of those samples, and answers flick and swipe questions from it. Each update writes the
 * current sample first and then pushes it into the history, so a frame argument really counts
 * updates and equals frames only when a record gets one update per frame. Flicks compare the
 * current sample with one a few updates back, while swipes compare it with the press start.
 */
#include "frame/TouchInfo.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "frame/Math.h"
#include "frame/RenderManager.h"
#include "frame/SystemManager.h"

namespace BaseSystem {

using engine::Vector2;

void TouchInfo::Setup(int32_t id_, TouchState state_, Vector2 nativePos) {
    id = id_;
    state = state_;
    // Without a running engine there is no clock to ask, so the sample is stamped 0.
    time = engine::Engine::HasCurrent() ? engine::Time::GameTime() : 0.0f;
    nativePosition = nativePos;
    // On a screen 1080 high, a native y of 200 becomes 880. The app position is derived from this
    // flipped value, so it has to come second.
    position = {nativePos.x, SystemManager::ScreenSize().y - nativePos.y};
    engine::Vector3 app = RenderManager::ScreenToAppPosition({position.x, position.y, 0.0f});
    appPosition = {app.x, app.y};
}

// The vector is sized from the clamped member, which works because recentCapacity is declared
// before recentInfos. At least one slot must exist for the newest sample and for ClampFrame's
// range.
TouchInfoRecord::TouchInfoRecord(int32_t id_, int32_t capacity)
    : id(id_), recentCapacity(capacity < 1 ? 1 : capacity), recentInfos(static_cast<size_t>(recentCapacity)) {}

// Negative frames are outside the contract; they read the newest sample rather than past the end.
int TouchInfoRecord::ClampFrame(int frame) const { return std::clamp(frame, 0, recentCapacity - 1); }

const TouchInfo* TouchInfoRecord::FindRecentInfo(int frameFromLatest) const {
    int k = ClampFrame(frameFromLatest);
    // With a capacity of 5, frame 1 reads slot 3, and frame 9 is clamped to 4 and reads slot 0.
    return &recentInfos[static_cast<size_t>(recentCapacity - 1 - k)];
}

void TouchInfoRecord::Update(engine::TouchPhase phase, Vector2 pos) {
    switch (phase) {
        case engine::TouchPhase::Began: UpdateBegan(pos); break;
        case engine::TouchPhase::Moved:
        case engine::TouchPhase::Stationary: UpdateStationary(pos); break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Canceled: UpdateEnded(pos); break;
    }
}

void TouchInfoRecord::UpdateBegan(Vector2 pos) {
    // Clearing the history keeps a new press from being measured against samples of the previous
    // one.
    for (TouchInfo& info : recentInfos) info.Initialize();
    currentInfo.Setup(id, TouchState::Began, pos);
    beganInfo.Setup(id, TouchState::Began, pos);
    endedInfo.Initialize();
    UpdateRecent();
}

void TouchInfoRecord::UpdateStationary(Vector2 pos) {
    currentInfo.Setup(id, TouchState::Moved, pos);
    UpdateRecent();
}

// beganInfo is left alone, so a swipe can still be read once the press has ended, until
// UpdateReleased empties it.
void TouchInfoRecord::UpdateEnded(Vector2 pos) {
    currentInfo.Setup(id, TouchState::Ended, pos);
    endedInfo.Setup(id, TouchState::Ended, pos);
    UpdateRecent();
}

void TouchInfoRecord::UpdateReleased() {
    currentInfo.Initialize();
    beganInfo.Initialize();
    endedInfo.Initialize();
    UpdateRecent();
}

void TouchInfoRecord::UpdateRecent() {
    // Going from the oldest slot up reads each sample before it is overwritten. With a capacity of
    // 1 nothing shifts.
    for (int i = 0; i + 1 < recentCapacity; ++i)
        recentInfos[static_cast<size_t>(i)].Copy(recentInfos[static_cast<size_t>(i + 1)]);
    recentInfos[static_cast<size_t>(recentCapacity - 1)].Copy(currentInfo);
}

float TouchInfoRecord::GetRecentDeltaDistance(int frame) const {
    const TouchInfo* old = FindRecentInfo(frame);
    if (old->IsIllegal() || currentInfo.IsIllegal()) return 0.0f;
    return Vector2::Distance(old->position, currentInfo.position);
}

bool TouchInfoRecord::IsFlick(int frame, float distanceRate) const {
    float d = GetRecentDeltaDistance(ClampFrame(frame));
    Vector2 screen = SystemManager::ScreenSize();
    float diagonal = std::sqrt(screen.x * screen.x + screen.y * screen.y);
    // The negated test also rejects a NaN diagonal, not just zero. On a 1920 x 1080 screen the
    // diagonal is about 2203, so a rate of 0.1 needs about 220 pixels.
    if (!(diagonal > 0.0f)) return false;
    return d / diagonal >= distanceRate;
}

bool TouchInfoRecord::IsFlick(const engine::Rect& r, int frame, float distanceRate) const {
    if (!IsFlick(frame, distanceRate)) return false;
    Vector2 p = FindRecentInfo(frame)->position;
    return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax();
}

int TouchInfoRecord::GetFlickAngleType(int divCount, int frame, float distanceRate, bool isHalfOffset) const {
    const TouchInfo* old = FindRecentInfo(frame);
    // Empty samples are tested here as well because they give distance 0, which still passes
    // IsFlick when distanceRate is 0 or less.
    if (old->IsIllegal() || currentInfo.IsIllegal() || !IsFlick(frame, distanceRate)) return -1;
    return Math::CalcAngleType(divCount, old->position, currentInfo.position, isHalfOffset);
}

int TouchInfoRecord::GetFlickAngleType(const engine::Rect& r, int divCount, int frame, float distanceRate,
                                       bool isHalfOffset) const {
    if (!IsFlick(r, frame, distanceRate)) return -1;
    return GetFlickAngleType(divCount, frame, distanceRate, isHalfOffset);
}

float TouchInfoRecord::GetFlickRadian(int frame, float distanceRate) const {
    // A flick can also have angle 0, so a caller that must tell the two apart has to ask IsFlick.
    if (!IsFlick(frame, distanceRate)) return 0.0f;
    return Math::CalcRadian(FindRecentInfo(frame)->position, currentInfo.position);
}

float TouchInfoRecord::GetFlickDegree(int frame, float distance) const {
    return GetFlickRadian(frame, distance) * Math::RAD_TO_DEG;
}

// No minimum distance applies here, unlike for a flick.
int TouchInfoRecord::GetSwipeAngleType(int divCount, bool isHalfOffset) const {
    if (beganInfo.IsIllegal() || currentInfo.IsIllegal()) return -1;
    return Math::CalcAngleType(divCount, beganInfo.position, currentInfo.position, isHalfOffset);
}

float TouchInfoRecord::GetSwipeRadian() const {
    if (beganInfo.IsIllegal() || currentInfo.IsIllegal()) return 0.0f;
    return Math::CalcRadian(beganInfo.position, currentInfo.position);
}

float TouchInfoRecord::GetSwipeDegree() const { return GetSwipeRadian() * Math::RAD_TO_DEG; }

}  // namespace BaseSystem
