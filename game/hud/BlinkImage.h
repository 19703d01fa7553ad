// BlinkImage: fades an image in, holds it, fades it out and repeats, in game time; for the
// prompts of the result screens. Starts invisible.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"
#include "engine/core/Handle.h"
#include "engine/scene/Reflect.h"

namespace engine { class Graphic; }

class BlinkImage : public engine::Component {
public:
    engine::Ref<engine::Graphic> m_image;
    float m_blinkTime = 0.5f;  ///< seconds of one fade (in or out)
    float m_showTime = 0.5f;   ///< seconds fully visible between fades

    bool isPlaying() const { return m_isPlaying; }
    /// Starts blinking unless it already blinks.
    void BlinkStart();
    /// Stops blinking; the image keeps its current alpha.
    void BlinkEnd();

    void OnCreate() override;
    static void Reflect(engine::TypeBuilder<BlinkImage>& t);

private:
    engine::FrameTask Co_Blink();
    engine::FrameTask Co_Fade(float from, float to);
    static void SetAlpha(engine::Graphic* image, float alpha);
    bool m_isPlaying = false;
};
