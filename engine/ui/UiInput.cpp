/*
 * Turns the polled state of the device into press, drag, release and click calls on UI components.
 * PollDevice chooses between fingers and the primary pointer and feeds Down, Move and Up, which
 * share a fixed table of pointer slots. Down picks the press and drag receivers once, and the rest
 * of the gesture goes to those stored references, rechecked through AsHandler before a call. Up
 * empties the slot for the next press.
 */
#include "engine/ui/UiInput.h"

#include "engine/core/SceneObject.h"
#include "engine/platform/Device.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiHitTest.h"

namespace engine {

namespace {
// Must differ from every finger id, because the touch branch treats any other id as a finger.
constexpr int PRIMARY = -1;

// The nearest enabled component at or above the graphic's object that takes this kind of event.
Component* FindHandler(Graphic* hit, bool drag) {
    if (!hit) return nullptr;
    for (Transform* t = hit->transform(); t; t = t->parent())
        for (const auto& c : t->sceneObject()->components()) {
            // A disabled handler is passed over and the search goes on upwards, so a parent can
            // take the event instead.
            if (!c->isAlive() || !c->enabled()) continue;
            auto* h = dynamic_cast<PointerHandler*>(c.get());
            if (h && (drag ? h->HandlesDrag() : h->HandlesPress())) return c.get();
        }
    return nullptr;
}

PointerHandler* AsHandler(const Ref<Component>& c) {
    // The component may have been destroyed or disabled since the press; the null result makes
    // callers skip the call.
    Component* p = c.get();
    return (p && p->isActiveAndEnabled()) ? dynamic_cast<PointerHandler*>(p) : nullptr;
}
}  // namespace

UiInput::UiInput(Engine& engine) : m_engine(engine) { engine.AddSubsystem(this); }
UiInput::~UiInput() { m_engine.RemoveSubsystem(this); }

UiInput* UiInput::Current() { return Engine::HasCurrent() ? Engine::Current().FindSubsystem<UiInput>() : nullptr; }

UiInput::PointerState* UiInput::Find(int id) {
    for (auto& p : m_pointers)
        if (p.active && p.id == id) return &p;
    return nullptr;
}

bool UiInput::IsPressOverUi(int pointerId) const {
    for (const auto& p : m_pointers)
        if (p.active && p.id == pointerId) return p.overUi;
    return false;
}

void UiInput::PollDevice() {
    Canvas::ForceUpdateCanvases();
    Device* device = m_engine.FindSubsystem<Device>();
    if (!device) return;
    const DeviceState& st = device->state();

    bool touchPointers = false;
    for (auto& p : m_pointers) {
        p.seen = false;
        if (p.active && p.id != PRIMARY) touchPointers = true;
    }
    // An active finger slot keeps this branch running even at touchCount 0, so the sweep below can
    // still release it.
    if (st.touchCount > 0 || touchPointers) {
        // A touch screen: fingers are the pointers; the primary pointer mirrors the first finger.
        for (int i = 0; i < st.touchCount; ++i) {
            const Touch& t = st.touches[static_cast<size_t>(i)];
            PointerState* p = Find(t.fingerId);
            if (t.phase == TouchPhase::Began) {
                // A repeated Began for a held id closes the old gesture first; otherwise two slots
                // would carry the same id.
                if (p) Up(*p, p->lastPosition);
                Down(t.fingerId, t.position);
                // Looked up again because Down may find no free slot. Without the mark, the sweep
                // would release the new finger in this same poll.
                if ((p = Find(t.fingerId))) p->seen = true;
                continue;
            }
            if (!p) continue;  // a finger that went down before anything listened
            p->seen = true;
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) Up(*p, t.position);
            else Move(*p, t.position);
        }
        // Fingers that vanished without an Ended or Canceled report are released where they were
        // last seen.
        for (auto& p : m_pointers)
            if (p.active && p.id != PRIMARY && !p.seen) Up(p, p.lastPosition);
        return;
    }
    PointerState* p = Find(PRIMARY);
    if (st.pointerDown) {
        if (p) Up(*p, p->lastPosition);
        Down(PRIMARY, st.pointerPosition);
        p = Find(PRIMARY);
    } else if (p && st.pointerHeld) {
        Move(*p, st.pointerPosition);
    }
    // Also handles a press and release within one poll: Down has just filled the slot, and it is
    // released here.
    if (p && (st.pointerUp || !st.pointerHeld)) Up(*p, st.pointerPosition);
}

void UiInput::Down(int id, Vector2 pos) {
    PointerState* p = nullptr;
    for (auto& s : m_pointers)
        if (!s.active) {
            p = &s;
            break;
        }
    // With all slots in use the press is ignored, and its later moves find no slot.
    if (!p) return;
    *p = PointerState{};
    p->active = true;
    p->id = id;
    p->pressPosition = pos;
    p->lastPosition = pos;
    Graphic* hit = UiHitTest::RaycastTop(pos);
    p->overUi = hit != nullptr;
    p->press = FindHandler(hit, false);
    p->drag = FindHandler(hit, true);
    // Called last, so the handler already sees a complete slot, for example through IsPressOverUi.
    if (PointerHandler* h = AsHandler(p->press)) h->OnPointerDown({pos, pos, {}, id});
}

void UiInput::Move(PointerState& p, Vector2 pos) {
    if (pos == p.lastPosition) return;
    PointerEvent e{pos, p.pressPosition, pos - p.lastPosition, p.id};
    p.lastPosition = pos;
    // Distance is measured from the press, not the last position: at a threshold of 10, two moves
    // of 6 pixels the same way begin the drag at 12. Without a drag handler, dragging stays false
    // and a click remains possible at any distance.
    if (!p.dragging && p.drag && Vector2::Distance(pos, p.pressPosition) >= m_dragThreshold) {
        p.dragging = true;
        if (PointerHandler* h = AsHandler(p.drag)) h->OnBeginDrag(e);
    }
    if (p.dragging)
        if (PointerHandler* h = AsHandler(p.drag)) h->OnDrag(e);
}

void UiInput::Up(PointerState& p, Vector2 pos) {
    // The release position counts as a move first, so it can itself begin a drag and thereby rule
    // out the click.
    Move(p, pos);
    PointerEvent e{pos, p.pressPosition, {}, p.id};
    if (p.dragging)
        if (PointerHandler* h = AsHandler(p.drag)) h->OnEndDrag(e);
    if (PointerHandler* h = AsHandler(p.press)) {
        h->OnPointerUp(e);
        // The release point is hit-tested afresh: letting go over another handler gives up without
        // click.
        if (!p.dragging && FindHandler(UiHitTest::RaycastTop(pos), false) == p.press.get()) h->OnPointerClick(e);
    }
    p = PointerState{};
}

}  // namespace engine
