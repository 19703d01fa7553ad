// GameClearControl: the clear screen: after a short pause the goal celebration starts and a goal
// image fades in, then a blinking continue prompt; a new press goes to the next stage.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"
#include "engine/core/Handle.h"
#include "engine/scene/TypeRegistry.h"

namespace engine { class Graphic; }
class BlinkImage;

class GameClearControl : public engine::Component {
public:
    float m_textFadeTime = 0.5f;  ///< seconds of game time for the goal image's fade-in
    engine::Ref<engine::Graphic> m_goalImage;
    std::string m_effectTemplate;  ///< template name of the goal effect (content)
    engine::Ref<engine::Transform> m_effectTf;
    engine::Ref<BlinkImage> m_continue;

    bool isPlaying() const { return m_isPlaying; }
    /// Plays the screen unless it is already playing.
    void GameClear();

    void OnCreate() override;
    static void Reflect(engine::TypeBuilder<GameClearControl>& t);

private:
    engine::FrameTask Co_GameClear();
    static void SetAlpha(engine::Graphic* graphic, float alpha);
    bool m_isPlaying = false;
};
