/*
 * Runs the opening logos as one task that fades in, waits, fades out and loads the next scene.
 * OnUpdate watches for a skip and then swaps that task for CoSkip, which ends in the same load.
 * Both fade through CoFadeImages, and m_alpha holds the last alpha set, so a skip carries on from
 * what is on screen.
 */
#include "game/flow/LogoScene.h"

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Device.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "engine/scene/TypeRegistry.h"

namespace Logo {

void LogoScene::Reflect(engine::TypeBuilder<LogoScene>& t) { t.Field("m_images", &LogoScene::m_images); }

void LogoScene::OnCreate() { SetImagesAlpha(0.0f); }

void LogoScene::OnFirstFrame() { m_sequence = StartTask(CoSequence()); }

void LogoScene::OnUpdate() {
    m_elapsed += engine::Time::FrameTime();
    // Once the sequence has ended it has already asked for the next scene, so a late tap must not
    // start a second load.
    if (m_skipping || m_elapsed < SKIP_AFTER || !m_sequence.IsRunning()) return;
    const engine::Device* device = sceneObject()->engine().FindSubsystem<engine::Device>();
    if (!device || (!device->state().pointerDown && !device->state().backPressed)) return;
    m_skipping = true;
    // Left running, the sequence would keep writing alpha against the skip's fade and load the
    // scene again.
    StopTask(m_sequence);
    StartTask(CoSkip());
}

engine::FrameTask LogoScene::CoSkip() {
    // The span shrinks with the alpha to keep the fading speed the same: from 0.4 it takes 0.25 *
    // 0.4 = 0.1 seconds.
    co_await CoFadeImages(m_alpha, 0.0f, SKIP_FADE_TIME * m_alpha);
    engine::SceneManager::Current().LoadScene(NEXT_SCENE_NAME);
}

void LogoScene::SetImagesAlpha(float alpha) {
    m_alpha = alpha;
    for (auto& image : m_images)
        if (engine::Graphic* i = image.get()) i->SetAlpha(alpha);
}

engine::FrameTask LogoScene::CoFadeImages(float startAlpha, float endAlpha, float span) {
    float t = 0.0f;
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
