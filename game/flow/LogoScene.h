// LogoScene: the opening scene. Its logo images fade in together, stay fully visible for a
// while, fade out, and then the title scene replaces every scene.
//
// After its first SKIP_AFTER seconds a tap (or the phone's Back button) skips the rest: the
// images fade out in SKIP_FADE_TIME and the title follows.
//
// The images are made transparent at creation, so no frame shows them before the fade-in. Fades
// run in game time; each one ends on the first frame after its span with exactly its end alpha.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"
#include "engine/core/Handle.h"
#include "engine/scene/Reflect.h"

namespace engine {
class Graphic;
}

namespace Logo {

class LogoScene : public engine::Component {
public:
    static constexpr float FADE_TIME = 1.0f;  ///< length of each fade, seconds
    static constexpr float WAIT_TIME = 3.0f;  ///< time the logos stay fully visible, seconds
    static constexpr float SKIP_AFTER = 1.0f;      ///< seconds before a tap skips the logo
    static constexpr float SKIP_FADE_TIME = 0.25f;  ///< fade-out of a skipped logo, seconds
    static constexpr const char* NEXT_SCENE_NAME = "Title";

    std::vector<engine::Ref<engine::Graphic>> m_images;  ///< the logo images and texts that fade together (scene setting)

    static void Reflect(engine::TypeBuilder<LogoScene>& t);

    /// Alpha of every image: t from 0 while t <= span, t += the frame's game time, then the end
    /// alpha. A span of 0 or less sets the end alpha at once.
    engine::FrameTask CoFadeImages(float startAlpha, float endAlpha, float span);
    /// Gives every image its own red, green and blue with this alpha.
    void SetImagesAlpha(float alpha);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnUpdate() override;
    /// Whether a tap has cut the logo short.
    bool isSkipping() const { return m_skipping; }

private:
    engine::FrameTask CoSequence();
    engine::FrameTask CoSkip();
    engine::TaskHandle m_sequence;
    float m_elapsed = 0.0f;
    float m_alpha = 0.0f;
    bool m_skipping = false;
};

}  // namespace Logo
