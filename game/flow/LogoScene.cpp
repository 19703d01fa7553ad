/*
 * Runs the opening as one coroutine, started on the first frame, in which each fade is awaited
 * before the next step begins. Alpha changes go through SetImagesAlpha, which skips references
 * that resolve to null, so an unset entry in m_images does no harm.
 */
#include "game/flow/LogoScene.h"

#include "engine/core/Clock.h"
#include "engine/core/Math.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Graphic.h"

namespace Logo {

void LogoScene::Reflect(engine::TypeBuilder<LogoScene>& t) { t.Field("m_images", &LogoScene::m_images); }

void LogoScene::OnCreate() { SetImagesAlpha(0.0f); }

void LogoScene::OnFirstFrame() { StartTask(CoSequence()); }

void LogoScene::SetImagesAlpha(float alpha) {
    for (auto& image : m_images)
        if (engine::Graphic* i = image.get()) i->SetAlpha(alpha);
}

engine::FrameTask LogoScene::CoFadeImages(float startAlpha, float endAlpha, float span) {
    float t = 0.0f;
    // A fade from 1 to 0 over 1 second has alpha 0.75 at t = 0.25. Testing span first also keeps t
    // / span from dividing by zero.
    while (span > 0.0f && t <= span) {
        SetImagesAlpha(startAlpha + (endAlpha - startAlpha) * engine::Clamp01(t / span));
        t += engine::Time::FrameTime();
        co_await engine::NextFrame{};
    }
    SetImagesAlpha(endAlpha);
}

engine::FrameTask LogoScene::CoSequence() {
    co_await CoFadeImages(0.0f, 1.0f, FADE_TIME);
    co_await engine::WaitSeconds{WAIT_TIME};
    co_await CoFadeImages(1.0f, 0.0f, FADE_TIME);
    engine::SceneManager::Current().LoadScene(NEXT_SCENE_NAME);
}

}  // namespace Logo
