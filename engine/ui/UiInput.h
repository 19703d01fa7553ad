// UiInput: the subsystem that turns the device's pointer and touches into PointerEvents.
//
// Add it after the Device. At the device-poll point of each frame it lays out the canvases, then
// for every touch (or, while no finger touches the screen, the primary pointer) it finds the
// topmost graphic under the press, sends down to the nearest press handler above it, begins a
// drag on the nearest drag handler once the pointer has moved m_dragThreshold pixels, sends drag
// while it moves, and on release sends end drag, up, and click (when no drag began and the
// release is over the same handler). Handlers destroyed mid-gesture are skipped.
#pragma once

#include <array>

#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class Component;
class PointerHandler;

class UiInput : public Subsystem {
public:
    /// Adds itself to the engine; removed again by the destructor.
    explicit UiInput(Engine& engine);
    ~UiInput() override;
    UiInput(const UiInput&) = delete;
    UiInput& operator=(const UiInput&) = delete;

    /// The UI input of the running engine; nullptr if none.
    static UiInput* Current();

    float m_dragThreshold = 10.0f;  ///< screen pixels

    void PollDevice() override;
    /// Whether the pointer with that id (-1 primary) went down over UI and is still held.
    bool IsPressOverUi(int pointerId) const;

private:
    struct PointerState {
        bool active = false;
        int id = 0;
        Vector2 pressPosition;
        Vector2 lastPosition;
        bool overUi = false;
        bool dragging = false;
        Ref<Component> press;  // component of the press handler
        Ref<Component> drag;   // component of the drag handler
        bool seen = false;
    };
    static constexpr int MAX_POINTERS = 11;

    PointerState* Find(int id);
    void Down(int id, Vector2 pos);
    void Move(PointerState& p, Vector2 pos);
    void Up(PointerState& p, Vector2 pos);

    Engine& m_engine;
    std::array<PointerState, MAX_POINTERS> m_pointers{};
};

}  // namespace engine
