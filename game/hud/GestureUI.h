// GestureUI: moves a hand image along a horizontal figure-eight (side to side once per loop, up
// and down twice) to show the player how to drag. Game time.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Reflect.h"

namespace engine { class RectTransform; }

class GestureUI : public engine::Component {
public:
    float m_loopTime = 1.0f;  ///< seconds per figure-eight
    engine::Vector2 m_offset;  ///< centre, anchored-position units
    engine::Vector2 m_width;   ///< full width (x) and height (y) of the motion
    engine::Ref<engine::RectTransform> m_hand;

    /// Position of the hand at a fraction t of the loop.
    static engine::Vector2 PositionAt(float t, engine::Vector2 width, engine::Vector2 offset);

    void OnFirstFrame() override;
    static void Reflect(engine::TypeBuilder<GestureUI>& t);

private:
    engine::FrameTask Co_Anim();
};
