// SampleInput: an on-screen monitor of the touch tracker. Every GUI pass it draws the touch image
// under each finger that has a sample, a text over the whole screen with the flick, pinch and
// per-finger values, and hands this frame's flick to a GLDrawTest as line 0.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/scene/Reflect.h"
#include "samples/GLDrawTest.h"

namespace engine {
class Texture2D;
}

namespace BaseSample {

class SampleInput : public engine::Component {
public:
    static constexpr float TEXT_FONT_SIZE = 24.0f;
    static constexpr float TOUCH_IMAGE_SCALE = 5.0f;

    std::string m_touchImage;            ///< PNG below the content root, scene setting
    engine::Ref<GLDrawTest> m_glDrawTest;  ///< draws the flick line, scene setting

    static void Reflect(engine::TypeBuilder<SampleInput>& t);

    SampleInput();

    /// The monitor text of the last GUI pass.
    const std::string& text() const { return m_text; }

    void OnGui() override;

private:
    void BuildText(float screenHeight);

    std::string m_text;  // rebuilt every pass into the same buffer
    engine::Texture2D* m_image = nullptr;  // m_touchImage, loaded once
    bool m_imageTried = false;
};

}  // namespace BaseSample
