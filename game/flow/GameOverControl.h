// GameOverControl: the game-over screen: a darkening background, a text that slides in from above,
// then a blinking retry prompt; a press that begins after the prompt blinks retries the stage.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"
#include "engine/core/Handle.h"
#include "engine/scene/TypeRegistry.h"

namespace engine { class Graphic; }
class BlinkImage;

class GameOverControl : public engine::Component {
public:
    float m_backgroundAlpha = 0.5f;     ///< final opacity of the background
    float m_backgroundFadeTime = 0.5f;  ///< seconds of game time
    float m_textFadeTime = 0.5f;        ///< seconds of game time for the text's slide
    engine::Ref<engine::Graphic> m_background;
    engine::Ref<engine::Graphic> m_text;  ///< shown and hidden with every graphic under it
    engine::Ref<BlinkImage> m_retry;

    bool isPlaying() const { return m_isPlaying; }
    /// Plays the screen unless it is already playing.
    void GameOver();
    /// Sets the alpha; switches touch catching off at exactly 0 and on at exactly 1.
    static void SetAlpha(engine::Graphic* graphic, float alpha);

    void OnCreate() override;
    static void Reflect(engine::TypeBuilder<GameOverControl>& t);

private:
    engine::FrameTask Co_GameOver();
    void ShowText(bool show);
    bool m_isPlaying = false;
};
