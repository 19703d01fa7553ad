// GameOverControl: the game-over screen: a darkening background, a text that slides in from above
// with the reason of the loss under it (from the localised table), then a blinking retry prompt;
// a press that begins after the prompt blinks retries the stage.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"
#include "engine/core/Handle.h"
#include "engine/scene/Reflect.h"
#include "game/ball/LossCause.h"
#include "game/flow/ResultScreens.h"

#include <string>

namespace engine {
class Graphic;
class Text;
}
class BlinkImage;

class GameOverControl : public LossScreen {
public:
    float m_backgroundAlpha = 0.5f;     ///< final opacity of the background
    float m_backgroundFadeTime = 0.5f;  ///< seconds of game time
    float m_textFadeTime = 0.5f;        ///< seconds of game time for the text's slide
    engine::Ref<engine::Graphic> m_background;
    engine::Ref<engine::Graphic> m_text;  ///< shown and hidden with every graphic under it
    engine::Ref<BlinkImage> m_retry;
    engine::Ref<engine::Text> m_reasonText;  ///< label that names the reason of the loss

    /// Localised-table key of the reason text for a cause; nullptr for Unspecified (the label
    /// keeps its text). A keeper who took the ball has his own text.
    static const char* ReasonKey(LossCause cause, bool takerIsKeeper);

    bool isPlaying() const { return m_isPlaying; }
    /// Plays the screen unless it is already playing, naming the reason; takerName replaces "{0}"
    /// in the reason text (the defender who took the ball).
    void GameOver(LossCause cause = LossCause::Unspecified, const std::string& takerName = {},
                  bool takerIsKeeper = false) override;
    /// Sets the alpha; switches touch catching off at exactly 0 and on at exactly 1.
    static void SetAlpha(engine::Graphic* graphic, float alpha);

    void OnCreate() override;
    static void Reflect(engine::TypeBuilder<GameOverControl>& t);

private:
    engine::FrameTask Co_GameOver();
    void ShowText(bool show);
    bool m_isPlaying = false;
    static constexpr size_t REASON_ROOM = 256;  // bytes kept for the reason line
    std::string m_reasonScratch;
};
