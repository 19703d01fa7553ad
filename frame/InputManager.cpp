/*
 * Turns the device's touches or mouse into per-finger records once per update, then answers
 * queries from them. OnCreate builds the records, and OnUpdate filters the acceleration, feeds the
 * records, packs the samples of the present fingers into m_touchInfoList and derives the pinch
 * from them. Queries change nothing, so their answers hold until the next update. The flick
 * queries all start from LeadingEndedRecord, which picks the one finger that may report a flick.
 */
#include "frame/InputManager.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Device.h"
#include "engine/ui/RectTransform.h"
#include "frame/SystemManager.h"

namespace BaseSystem {

using engine::Vector2;
using engine::Vector3;

namespace {
// Gives null when the component has no scene object, so callers have to check the result before
// reading device state.
engine::Device* FindDevice(const engine::Component& c) {
    return c.sceneObject() ? c.sceneObject()->engine().FindSubsystem<engine::Device>() : nullptr;
}
}  // namespace

InputManager::InputManager() { m_touchInfoRecords.reserve(FINGER_COUNT); }

InputManager* InputManager::Create() {
    if (!sm_instance) {
        engine::SceneObject* object = engine::SceneObject::Create("InputManager");
        // No other line sets sm_instance, so a component added by other means is not what
        // instance() returns.
        sm_instance = object->AddComponent<InputManager>();
    }
    return sm_instance.get();
}

void InputManager::OnCreate() {
    sceneObject()->engine().MarkSurviveLoads(sceneObject());
    m_touchInfoRecords.clear();
    // The position in the vector must equal the finger index, because GetTouchInfoRecord finds a
    // record by plain indexing.
    for (int i = 0; i < FINGER_COUNT; ++i) m_touchInfoRecords.emplace_back(i, RECORD_FRAME_SIZE);
}

void InputManager::OnDestroy() {
    // Destroying a component that is not the registered one leaves the registered instance in
    // place.
    if (sm_instance.get() == this) sm_instance.Reset();
}

// Starting from a real reading spares the filter a slow climb from zero.
void InputManager::OnFirstFrame() { m_lowPassAcceleration = GetTrueAcceleration(); }

Vector3 InputManager::GetTrueAcceleration() const {
    const engine::Device* device = FindDevice(*this);
    return device ? device->state().acceleration : Vector3{};
}

void InputManager::OnUpdate() {
    const engine::Device* device = FindDevice(*this);
    // UpdateTouches and UpdateMouse index the records without checks of their own, so nothing runs
    // until all of them exist. After this early return the touch count and pinch keep their
    // previous values.
    if (!device || m_touchInfoRecords.size() != FINGER_COUNT) return;
    // Each update closes 1/60 of the gap to the raw reading: from 0 towards 1.2 the first step
    // gives 0.02. The step is per update and does not depend on the elapsed time.
    m_lowPassAcceleration += (device->state().acceleration - m_lowPassAcceleration) * LOW_PASS_FILTER_FACTOR;
    engine::PlatformKind platform = device->state().platform;
    if (platform == engine::PlatformKind::Android || platform == engine::PlatformKind::IPhone) UpdateTouches(*device);
    else UpdateMouse(*device);
}

void InputManager::UpdateTouches(const engine::Device& device) {
    m_touchCount = 0;
    int deviceCount = device.touchCount();
    // Walks the finger indexes rather than the device's list, so the packed list comes out in
    // finger order and each absent finger still gets its UpdateReleased call. With fingers 1 and 3
    // down, slots 0 and 1 hold their samples, the other two are null and the count is 2.
    for (int i = 0; i < FINGER_COUNT; ++i) {
        TouchInfoRecord& record = m_touchInfoRecords[static_cast<size_t>(i)];
        const engine::Touch* found = nullptr;
        for (int t = 0; t < deviceCount && !found; ++t)
            if (device.GetTouch(t).fingerId == i) found = &device.GetTouch(t);
        if (found) {
            record.Update(found->phase, found->position);
            m_touchInfoList[static_cast<size_t>(m_touchCount++)] = record.FindRecentInfo(0);
        } else {
            record.UpdateReleased();
        }
    }
    for (int i = m_touchCount; i < FINGER_COUNT; ++i) m_touchInfoList[static_cast<size_t>(i)] = nullptr;
    UpdateTouchPinch();
}

void InputManager::UpdateMouse(const engine::Device& device) {
    m_touchCount = 0;
    TouchInfoRecord& record = m_touchInfoRecords[0];
    Vector2 pointer = device.mousePosition();
    bool present = true;
    // Press and release are tested before the held state, so a frame that reports one of them
    // together with a held button is recorded as the press or release. A held button goes through
    // UpdateStationary even while the pointer moves, with the new position passed along.
    if (device.GetMouseButtonDown()) record.UpdateBegan(pointer);
    else if (device.GetMouseButtonUp()) record.UpdateEnded(pointer);
    else if (device.GetMouseButton()) record.UpdateStationary(pointer);
    else {
        record.UpdateReleased();
        present = false;
    }
    // The release frame still counts as present, so touchCount drops to 0 only in a later frame
    // without a button.
    if (present) {
        m_touchInfoList[0] = record.FindRecentInfo(0);
        m_touchCount = 1;
    }
    for (int i = m_touchCount; i < FINGER_COUNT; ++i) m_touchInfoList[static_cast<size_t>(i)] = nullptr;
    UpdateMousePinch(device);
}

void InputManager::UpdateTouchPinch() {
    // Only the ratio and delta are reset here. The start and current lengths keep their last
    // values, so pinchLength still describes the pinch that ended.
    if (m_touchCount < 2) {
        m_isPinch = false;
        m_pinchRatio = 1.0f;
        m_pinchDelta = 0.0f;
        return;
    }
    float current = Vector2::Distance(GetTouchInfo(0)->position, GetTouchInfo(1)->position);
    m_pinchCurrentLength = current;
    if (!m_isPinch) {
        m_pinchStartLength = current;
        m_pinchRatio = 1.0f;
        m_pinchDelta = 0.0f;
    }
    // The old ratio has to be read before it is overwritten, since the delta is the change since
    // the last update. With a start length of 200, a distance of 300 gives ratio 1.5 and delta
    // 0.5, and 330 in the next frame gives 1.65 and 0.15.
    float previous = m_pinchRatio;
    m_isPinch = true;
    // Two fingers that start on one pixel have no start length to divide by: the ratio stays 1
    // until they part, and the first distance above zero becomes the start length.
    if (m_pinchStartLength <= 0.0f) m_pinchStartLength = current;
    m_pinchRatio = m_pinchStartLength > 0.0f ? current / m_pinchStartLength : 1.0f;
    m_pinchDelta = m_pinchRatio - previous;
}

void InputManager::UpdateMousePinch(const engine::Device& device) {
    // The device reports only the primary button; it stands for "primary or secondary held".
    if (device.GetMouseButton()) {
        if (!m_isPinch) {
            m_pinchRatio = 1.0f;
            m_pinchDelta = 0.0f;
        }
        m_isPinch = true;
        float w = device.GetAxis("Mouse ScrollWheel");
        // The ratio accumulates for as long as the button is held, and a positive wheel value
        // lowers it: 0.1 on the first frame gives ratio 0.9 and delta -0.1. The pinch lengths are
        // not touched on this path.
        m_pinchRatio -= w;
        m_pinchDelta = -w;
    } else {
        m_pinchRatio = 1.0f;
        m_pinchDelta = 0.0f;
        m_isPinch = false;
    }
}

// The order counts present fingers and is not a finger index: when only fingers 1 and 3 are down,
// order 0 is finger 1.
const TouchInfo* InputManager::GetTouchInfo(int order) const {
    if (order < 0 || order >= m_touchCount) return nullptr;
    return m_touchInfoList[static_cast<size_t>(order)];
}

const TouchInfoRecord* InputManager::GetTouchInfoRecord(int fingerId) const {
    if (fingerId < 0 || fingerId >= static_cast<int>(m_touchInfoRecords.size())) return nullptr;
    return &m_touchInfoRecords[static_cast<size_t>(fingerId)];
}

const TouchInfo* InputManager::GetCurrentTouchInfo(int fingerId) const {
    const TouchInfoRecord* r = GetTouchInfoRecord(fingerId);
    // The pointer leads into the live record, so what it shows changes with later updates; copy
    // the value to keep it.
    return r ? &r->currentInfo : nullptr;
}

const TouchInfo* InputManager::GetBeganTouchInfo(int fingerId) const {
    const TouchInfoRecord* r = GetTouchInfoRecord(fingerId);
    return r ? &r->beganInfo : nullptr;
}

const TouchInfo* InputManager::GetEndedTouchInfo(int fingerId) const {
    const TouchInfoRecord* r = GetTouchInfoRecord(fingerId);
    return r ? &r->endedInfo : nullptr;
}

const TouchInfo* InputManager::FindRecentTouchInfo(int fingerId, int frameFromLatest) const {
    const TouchInfoRecord* r = GetTouchInfoRecord(fingerId);
    return r ? r->FindRecentInfo(frameFromLatest) : nullptr;
}

const TouchInfoRecord* InputManager::GetFirstTouchInfoRecord() const {
    const TouchInfoRecord* best = nullptr;
    for (const TouchInfoRecord& r : m_touchInfoRecords) {
        if (r.FindRecentInfo(0)->IsIllegal()) continue;
        // The strict comparison keeps the lower finger index on equal ids. With press ids 7 and 4
        // the finger with 4 wins.
        if (!best || r.beganInfo.id < best->beganInfo.id) best = &r;
    }
    return best;
}

// Lifting another finger while the leading one stays down gives null, so no flick is reported
// then.
const TouchInfoRecord* InputManager::LeadingEndedRecord() const {
    const TouchInfoRecord* r = GetFirstTouchInfoRecord();
    return (r && r->FindRecentInfo(0)->IsEnded()) ? r : nullptr;
}

bool InputManager::IsFlick() const {
    const TouchInfoRecord* r = LeadingEndedRecord();
    return r && r->IsFlick(FLICK_FRAME, FLICK_DISTANCE_RATE);
}

bool InputManager::IsFlick(const engine::Rect& screenRect) const {
    const TouchInfoRecord* r = LeadingEndedRecord();
    return r && r->IsFlick(screenRect, FLICK_FRAME, FLICK_DISTANCE_RATE);
}

bool InputManager::IsFlick(const engine::RectTransform& rt) const { return IsFlick(UIRectToScreenSpace(rt)); }

int InputManager::GetFlickAngleType(const engine::RectTransform& rt, int divCount, bool isHalfOffset) const {
    return GetFlickAngleType(UIRectToScreenSpace(rt), divCount, isHalfOffset);
}

int InputManager::GetFlickAngleType(int divCount, bool isHalfOffset) const {
    const TouchInfoRecord* r = LeadingEndedRecord();
    return r ? r->GetFlickAngleType(divCount, FLICK_FRAME, FLICK_DISTANCE_RATE, isHalfOffset) : -1;
}

int InputManager::GetFlickAngleType(const engine::Rect& screenRect, int divCount, bool isHalfOffset) const {
    const TouchInfoRecord* r = LeadingEndedRecord();
    return r ? r->GetFlickAngleType(screenRect, divCount, FLICK_FRAME, FLICK_DISTANCE_RATE, isHalfOffset) : -1;
}

bool InputManager::GetFlickPosition(Vector2& start, Vector2& end) const {
    // Both outputs are cleared first so that the early return leaves them at (0, 0).
    start = {};
    end = {};
    const TouchInfoRecord* r = LeadingEndedRecord();
    if (!r || !r->IsFlick(FLICK_FRAME, FLICK_DISTANCE_RATE)) return false;
    start = r->FindRecentInfo(FLICK_FRAME)->position;
    end = r->FindRecentInfo(0)->position;
    return true;
}

engine::Rect InputManager::UIRectToScreenSpace(const engine::RectTransform& rt) {
    Vector3 scale = rt.transform()->lossyScale();
    return UIRectToScreenSpace(rt.transform()->position(), rt.size(), {scale.x, scale.y}, rt.pivot());
}

engine::Rect InputManager::UIRectToScreenSpace(Vector3 worldPosition, Vector2 size, Vector2 lossyScale, Vector2 pivot) {
    Vector2 s{size.x * lossyScale.x, size.y * lossyScale.y};
    float screenHeight = SystemManager::ScreenSize().y;
    engine::Rect rect{worldPosition.x, screenHeight - worldPosition.y, s.x, s.y};
    rect.x -= pivot.x * s.x;
    // The pivot is measured from the bottom but the rectangle's y from the top, hence 1 - pivot.y.
    // On a screen 1000 high, a pivot point at (300, 200), size 100 x 50, scale 2 and pivot (0.5,
    // 0.5) give a 200 x 100 rectangle at (200, 750).
    rect.y -= (1.0f - pivot.y) * s.y;
    return rect;
}

}  // namespace BaseSystem
