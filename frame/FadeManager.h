// FadeManager: covers and uncovers the whole screen with one colour, for scene changes and
// retries, through a full-screen image "Fade" on the system canvas (above every game canvas).
//
// To fade out is to cover (alpha 0 -> 1), to fade in is to reveal (1 -> 0). Fades run in real
// time, so slow motion and hit stops do not stretch them, and there is never more than one: a new
// fade stops the running one and starts from its own start alpha. Durations are seconds of real
// time; 0 or less ends the fade at once. Persistent; the system manager creates it after the
// system canvas exists.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class Image;
}

namespace BaseSystem {

class FadeManager : public engine::Component {
public:
    const engine::Color DEFAULT_FADE_COLOR{0.0f, 0.0f, 0.0f, 1.0f};
    static constexpr float DEFAULT_FADE_TIME = 0.5f;

    /// Creates the object "FadeManager" with this component once; returns the instance. The
    /// system canvas must exist (the fade image is built on it).
    static FadeManager* Create();
    static FadeManager* instance() { return sm_instance.get(); }

    /// The fade image's colour; DEFAULT_FADE_COLOR while there is no image.
    engine::Color fadeColor() const;
    /// Sets red, green and blue of the image and keeps its alpha (the value's alpha is ignored).
    void SetFadeColor(engine::Color color);

    /// Reveals the scene: alpha 1 -> 0 over `time` seconds of real time.
    void FadeIn(float time = DEFAULT_FADE_TIME);
    void FadeIn(engine::Color color, float time = DEFAULT_FADE_TIME);
    /// Covers the screen: alpha 0 -> 1 over `time` seconds of real time.
    void FadeOut(float time = DEFAULT_FADE_TIME);
    void FadeOut(engine::Color color, float time = DEFAULT_FADE_TIME);

    /// For callers that wait: start it on the caller's own component; it starts the fade and ends
    /// once the fade has reached its end alpha (or was stopped).
    engine::FrameTask Co_FadeIn(float time = DEFAULT_FADE_TIME);
    engine::FrameTask Co_FadeIn(engine::Color color, float time = DEFAULT_FADE_TIME);
    engine::FrameTask Co_FadeOut(float time = DEFAULT_FADE_TIME);
    engine::FrameTask Co_FadeOut(engine::Color color, float time = DEFAULT_FADE_TIME);

    /// Stops the running fade; the image keeps its colour, alpha and visibility.
    void Stop();
    /// Stop(), then transparent default colour, image hidden.
    void Reset();
    bool IsFading() const { return m_fadeTask.IsRunning(); }
    /// True while the fade covers anything (alpha above 0).
    bool IsDisp() const { return fadeColor().a > 0.0f; }

    engine::Image* fadeImage() const { return m_fadeImage.get(); }

    void OnCreate() override;
    void OnDestroy() override;

private:
    void SetEnableImage(bool isEnable);
    void SetImageColor(engine::Color color);
    void StartFade(float start, float end, float time);
    engine::FrameTask Co_Fade(float start, float end, float time);

    static inline engine::Ref<FadeManager> sm_instance;
    engine::Ref<engine::Image> m_fadeImage;
    engine::TaskHandle m_fadeTask;
};

}  // namespace BaseSystem
