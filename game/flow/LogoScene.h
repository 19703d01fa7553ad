// LogoScene: the opening scene. Its logo images fade in together, stay fully visible for a
// while, fade out, and then the title scene replaces every scene.
//
// The images are made transparent at creation, so no frame shows them before the fade-in. Fades
// run in game time; each one ends on the first frame after its span with exactly its end alpha.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"
#include "engine/core/Handle.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
class Graphic;
}

namespace Logo {

class LogoScene : public engine::Component {
public:
    static constexpr float FADE_TIME = 1.0f;  ///< length of each fade, seconds
    static constexpr float WAIT_TIME = 3.0f;  ///< time the logos stay fully visible, seconds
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

private:
    engine::FrameTask CoSequence();
};

}  // namespace Logo
