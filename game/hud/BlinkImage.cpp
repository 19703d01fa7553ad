/*
 * Runs an endless alpha loop as a frame task: Co_Blink awaits one Co_Fade per ramp, and SetAlpha
 * writes each step without touching the red, green and blue of the image. OnCreate hides the image
 * and makes sure the fade time, which Co_Fade divides by, is above zero. The m_isPlaying flag
 * pairs BlinkStart with BlinkEnd, so repeated starts never stack loops.
 */
#include "game/hud/BlinkImage.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/scene/TypeRegistry.h"

void BlinkImage::OnCreate() {
    if (m_blinkTime <= 0.0f) {
        // A fade of no length would never advance; show the prompt in steps instead.
        engine::Log::Warning("BlinkImage on \"" + sceneObject()->path() + "\": m_blinkTime must be above 0; using 0.5");
        m_blinkTime = 0.5f;
    }
    SetAlpha(m_image.get(), 0.0f);
}

void BlinkImage::SetAlpha(engine::Graphic* image, float alpha) {
    if (!image) return;
    engine::Color c = image->color();
    c.a = alpha;
    image->SetColor(c);
}

void BlinkImage::BlinkStart() {
    if (m_isPlaying) return;
    m_isPlaying = true;
    StartTask(Co_Blink());
}

void BlinkImage::BlinkEnd() {
    if (!m_isPlaying) return;
    m_isPlaying = false;
    StopAllTasks();
}

engine::FrameTask BlinkImage::Co_Fade(float from, float to) {
    float time = 0.0f;
    while (time < m_blinkTime) {
        // Linear in time: with m_blinkTime 0.5, a fade from 0 to 1 stands at 0.5 after 0.25
        // seconds.
        SetAlpha(m_image.get(), from + (to - from) * time / m_blinkTime);
        co_await engine::NextFrame{};
        time += engine::Time::FrameTime();
    }
    // The loop exits before drawing a ratio of 1, so the exact end alpha is written here.
    SetAlpha(m_image.get(), to);
}

engine::FrameTask BlinkImage::Co_Blink() {
    for (;;) {
        co_await Co_Fade(0.0f, 1.0f);
        co_await engine::WaitSeconds{m_showTime};
        co_await Co_Fade(1.0f, 0.0f);
    }
}

void BlinkImage::Reflect(engine::TypeBuilder<BlinkImage>& t) {
    t.Field("m_image", &BlinkImage::m_image).Field("m_blinkTime", &BlinkImage::m_blinkTime).Field("m_showTime", &BlinkImage::m_showTime);
}
