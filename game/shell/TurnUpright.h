// TurnUpright: a phone turned sideways is asked to turn back upright.
//
// Every screen keeps its portrait design whole in landscape (a column in the middle of the safe
// area), which on a tablet or a computer leaves buttons of a good size; on a phone's short side
// (fewer than MIN_SHORT_SIDE_POINTS) it would shrink them below a fingertip. There a notice covers
// the screen and takes its touches, and play is paused (the pause menu waits behind the notice)
// until the phone is upright again. Only on a device held in the hand (a phone platform, or a
// browser page on a touch screen, whose own request for portrait a browser may refuse): a desktop
// window keeps the column however it is shaped. Reports "turn_upright" (shown or not) on each
// change. Persistent; the shell's start-up creates it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
class Text;
}

class TurnUpright : public engine::Component {
public:
    /// The shortest landscape screen side, in points, on which the portrait design keeps every
    /// button at least 44 points (the smallest is 100 of the design's 1280 units high).
    static constexpr float MIN_SHORT_SIDE_POINTS = 44.0f * 1280.0f / 100.0f;

    static void Reflect(engine::TypeBuilder<TurnUpright>&) {}

    /// Creates the persistent notice once (hidden); returns it.
    static TurnUpright* Create();
    static TurnUpright* instance() { return sm_instance.get(); }
    /// Whether a screen of that size in pixels, at that density, held in the hand or not, asks to
    /// be turned upright.
    static bool Needed(engine::Vector2 screen, float pixelsPerPoint, bool handheld);

    bool shown() const;

    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    engine::SceneObject* m_notice = nullptr;
    engine::Text* m_label = nullptr;
    static engine::Ref<TurnUpright> sm_instance;
};
