/*
 * Runs the clear screen as one coroutine, from the opening pause to the press that leaves it.
 * GameClear only starts it; m_isPlaying, set at its start and cleared on the press, turns away
 * calls in between. The last step hands over to the game manager's Co_Next.
 */
#include "game/flow/GameClearControl.h"

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Device.h"
#include "engine/ui/Graphic.h"
#include "game/ball/CameraControl.h"
#include "game/flow/GameManager.h"
#include "game/hud/BlinkImage.h"

void GameClearControl::Reflect(engine::TypeBuilder<GameClearControl>& t) {
    t.Field("m_textFadeTime", &GameClearControl::m_textFadeTime)
        .Field("m_goalImage", &GameClearControl::m_goalImage)
        .Field("m_effectTemplate", &GameClearControl::m_effectTemplate)
        .Field("m_effectTf", &GameClearControl::m_effectTf)
        .Field("m_continue", &GameClearControl::m_continue);
}

void GameClearControl::SetAlpha(engine::Graphic* graphic, float alpha) {
    if (!graphic) return;
    engine::Color c = graphic->color();
    c.a = alpha;
    graphic->SetColor(c);
}

void GameClearControl::OnCreate() { SetAlpha(m_goalImage.get(), 0.0f); }

void GameClearControl::GameClear() {
    if (m_isPlaying) return;
    StartTask(Co_GameClear());
}

engine::FrameTask GameClearControl::Co_GameClear() {
    m_isPlaying = true;
    co_await engine::WaitSeconds{0.25f};
    if (CameraControl* cam = CameraControl::instance()) cam->Goal();
    // With a fade time of 0.5 and frames of 0.125 s the alpha runs 0, 0.25, 0.5, 0.75, and the
    // line after the loop sets the full 1. A fade time of 0 skips the loop, so nothing is divided
    // by zero.
    for (float elapsed = 0.0f; elapsed < m_textFadeTime; elapsed += engine::Time::FrameTime()) {
        SetAlpha(m_goalImage.get(), elapsed / m_textFadeTime);
        co_await engine::NextFrame{};
    }
    SetAlpha(m_goalImage.get(), 1.0f);
    co_await engine::WaitSeconds{0.5f};
    if (BlinkImage* prompt = m_continue.get()) prompt->BlinkStart();
    for (;;) {
        // Asked once a frame and only from here on, so a press made during the fade does not skip
        // the screen.
        if (engine::Device::Current().GetMouseButtonDown()) {
            // Started on the game manager so it outlives this screen's task.
            if (GameManager* gm = GameManager::instance()) gm->StartTask(gm->Co_Next());
            m_isPlaying = false;
            co_return;
        }
        co_await engine::NextFrame{};
    }
}
