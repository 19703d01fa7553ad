#include "frame/FadeManager.h"

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "frame/SystemManager.h"

namespace BaseSystem {

using engine::Color;

FadeManager* FadeManager::Create() {
    if (!sm_instance) {
        engine::SceneObject* object = engine::SceneObject::Create("FadeManager");
        sm_instance = object->AddComponent<FadeManager>();
    }
    return sm_instance.get();
}

void FadeManager::OnCreate() {
    sceneObject()->engine().MarkSurviveLoads(sceneObject());
    engine::SceneObject* canvas = SystemManager::systemCanvasObject();
    if (!canvas) {
        engine::Log::Warning("FadeManager: no system canvas exists; fades change nothing on screen");
    } else {
        engine::SceneObject* fade = sceneObject()->engine().CreateObject("Fade");
        fade->transform()->SetParent(canvas->transform(), false);
        auto* rect = fade->AddComponent<engine::RectTransform>();
        auto* image = fade->AddComponent<engine::Image>();
        m_fadeImage = image;
        rect->StretchToParent();
    }
    Reset();
}

void FadeManager::OnDestroy() {
    if (sm_instance.get() == this) sm_instance.Reset();
}

Color FadeManager::fadeColor() const {
    const engine::Image* image = m_fadeImage.get();
    return image ? image->color() : DEFAULT_FADE_COLOR;
}

void FadeManager::SetFadeColor(Color color) {
    engine::Image* image = m_fadeImage.get();
    if (!image) return;
    image->SetColor({color.r, color.g, color.b, image->color().a});
}

void FadeManager::SetImageColor(Color color) {
    if (engine::Image* image = m_fadeImage.get()) image->SetColor(color);
}

void FadeManager::SetEnableImage(bool isEnable) {
    if (engine::Image* image = m_fadeImage.get()) image->SetEnabled(isEnable);
}

void FadeManager::StartFade(float start, float end, float time) {
    Stop();
    m_fadeTask = StartTask(Co_Fade(start, end, time));
}

void FadeManager::FadeIn(float time) { StartFade(1.0f, 0.0f, time); }

void FadeManager::FadeIn(Color color, float time) {
    SetFadeColor(color);
    FadeIn(time);
}

void FadeManager::FadeOut(float time) { StartFade(0.0f, 1.0f, time); }

void FadeManager::FadeOut(Color color, float time) {
    SetFadeColor(color);
    FadeOut(time);
}

// The first step runs inside the call and shows the start alpha in that frame. Each step then
// counts the real interval of its frame as measured (neither scaled nor capped, so a fade takes its
// duration of real time even when frames are long), so at a steady interval d the alpha moves
// through d, 2d, ... of the duration, and the last step sets the end alpha exactly.
engine::FrameTask FadeManager::Co_Fade(float start, float end, float time) {
    float elapsed = 0.0f;
    Color color = fadeColor();
    SetEnableImage(true);
    while (elapsed < time) {
        float alpha = start + (end - start) * engine::Clamp01(elapsed / time);
        SetImageColor({color.r, color.g, color.b, alpha});
        elapsed += engine::Time::RealFrameTime();
        co_await engine::NextFrame{};
    }
    SetImageColor({color.r, color.g, color.b, end});
    if (end == 0.0f) SetEnableImage(false);
    m_fadeTask.Reset();
}

// Waiting runs on the caller's task but is bound to this manager: a manager destroyed meanwhile
// stops the wait, so the caller resumes and `this` is never touched again.
engine::FrameTask FadeManager::Co_FadeIn(float time) {
    FadeIn(time);
    while (IsFading()) co_await engine::NextFrame{};
}

engine::FrameTask FadeManager::Co_FadeIn(Color color, float time) {
    FadeIn(color, time);
    while (IsFading()) co_await engine::NextFrame{};
}

engine::FrameTask FadeManager::Co_FadeOut(float time) {
    FadeOut(time);
    while (IsFading()) co_await engine::NextFrame{};
}

engine::FrameTask FadeManager::Co_FadeOut(Color color, float time) {
    FadeOut(color, time);
    while (IsFading()) co_await engine::NextFrame{};
}

void FadeManager::Stop() { StopTask(m_fadeTask); }

void FadeManager::Reset() {
    Stop();
    SetImageColor({DEFAULT_FADE_COLOR.r, DEFAULT_FADE_COLOR.g, DEFAULT_FADE_COLOR.b, 0.0f});
    SetEnableImage(false);
}

}  // namespace BaseSystem
