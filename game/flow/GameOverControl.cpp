/*
 * Plays the screen of a lost attempt as one task. GameOver writes the reason into its label and
 * starts Co_GameOver, which darkens the background, slides the text in, waits, starts the retry
 * blink and then polls once a frame for a press that calls GameManager::Retry. OnCreate hides the
 * background and the text beforehand. m_isPlaying spans the task, and GameOver returns at once
 * while it is set.
 */
#include "game/flow/GameOverControl.h"

#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Device.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/LocalizeTextManager.h"
#include "game/GameCues.h"
#include "game/flow/GameManager.h"
#include "game/hud/BlinkImage.h"
#include "engine/scene/TypeRegistry.h"

using engine::Vector2;

void GameOverControl::Reflect(engine::TypeBuilder<GameOverControl>& t) {
    t.Field("m_backgroundAlpha", &GameOverControl::m_backgroundAlpha)
        .Field("m_backgroundFadeTime", &GameOverControl::m_backgroundFadeTime)
        .Field("m_textFadeTime", &GameOverControl::m_textFadeTime)
        .Field("m_background", &GameOverControl::m_background)
        .Field("m_text", &GameOverControl::m_text)
        .Field("m_retry", &GameOverControl::m_retry)
        .Field("m_reasonText", &GameOverControl::m_reasonText);
}

// takerIsKeeper matters only for DefenderWonBall. With no default case, a cause that has no case
// of its own ends at the nullptr below and leaves the label alone.
const char* GameOverControl::ReasonKey(LossCause cause, bool takerIsKeeper) {
    switch (cause) {
        case LossCause::DefenderWonBall: return takerIsKeeper ? "GAME_OVER_REASON_KEEPER" : "GAME_OVER_REASON_DEFENDER";
        case LossCause::ShotOverHeightLimit: return "GAME_OVER_REASON_OVER_BAR";
        case LossCause::ShotWide: return "GAME_OVER_REASON_WIDE";
        case LossCause::FrameHit: return "GAME_OVER_REASON_FRAME";
        case LossCause::OutOfPlay: return "GAME_OVER_REASON_OUT_OF_PLAY";
        case LossCause::Unspecified: break;
    }
    return nullptr;
}

void GameOverControl::SetAlpha(engine::Graphic* graphic, float alpha) {
    if (!graphic) return;
    engine::Color c = graphic->color();
    c.a = alpha;
    graphic->SetColor(c);
    // Only the exact end values switch touch catching; anything between keeps the last setting.
    // OnCreate switches the background's off, and a fade that ends at 0.5 never switches it back
    // on.
    if (alpha == 0.0f) graphic->SetRaycastTarget(false);
    else if (alpha == 1.0f) graphic->SetRaycastTarget(true);
}

void GameOverControl::OnCreate() {
    m_reasonScratch.reserve(REASON_ROOM);
    SetAlpha(m_background.get(), 0.0f);
    ShowText(false);
}

void GameOverControl::ShowText(bool show) {
    engine::Graphic* text = m_text.get();
    if (!text) return;
    // Switches the graphics themselves and leaves their objects active.
    text->sceneObject()->ForEachComponentInChildren<engine::Graphic>([&](engine::Graphic* g) { g->SetEnabled(show); }, true);
}

void GameOverControl::GameOver(LossCause cause, const std::string& takerName, bool takerIsKeeper) {
    if (m_isPlaying) return;
    const char* key = ReasonKey(cause, takerIsKeeper);
    auto* texts = BaseSystem::LocalizeTextManager::Instance();
    // A missing label, key, table or table entry leaves the old text in place; the screen still
    // plays.
    if (engine::Text* label = m_reasonText.get(); label && key && texts) {
        if (const std::string* text = texts->Find(key)) {
            // Built in a string kept with room to spare, so a lost attempt allocates nothing.
            m_reasonScratch.assign(*text);
            // Replaces the first "{0}" only, 3 being its length. An empty takerName just removes
            // the marker, and a text without one is shown unchanged.
            if (const size_t at = m_reasonScratch.find("{0}"); at != std::string::npos) m_reasonScratch.replace(at, 3, takerName);
            label->SetText(m_reasonScratch);
        }
    }
    StartTask(Co_GameOver());
}

engine::FrameTask GameOverControl::Co_GameOver() {
    m_isPlaying = true;
    // A fade time of 0 skips the loop, so the division never sees 0. With a time of 0.5 and a
    // final alpha of 0.5, 0.25 seconds in gives 0.25 / 0.5 * 0.5 = 0.25.
    for (float elapsed = 0.0f; elapsed < m_backgroundFadeTime; elapsed += engine::Time::FrameTime()) {
        SetAlpha(m_background.get(), elapsed / m_backgroundFadeTime * m_backgroundAlpha);
        co_await engine::NextFrame{};
    }
    // The loop stops before drawing the final step, so the exact end value is set here.
    SetAlpha(m_background.get(), m_backgroundAlpha);

    ShowText(true);
    engine::RectTransform* textRect = m_text ? m_text->GetComponent<engine::RectTransform>() : nullptr;
    float screenHeight = engine::Device::Current().state().screenSize.y;
    // The slide starts half the screen height above the resting position: 960 for a height of
    // 1920, and 480 halfway through.
    Vector2 start{0.0f, screenHeight * 0.5f}, end{0.0f, 0.0f};
    for (float elapsed = 0.0f; elapsed < m_textFadeTime; elapsed += engine::Time::FrameTime()) {
        if (textRect) textRect->SetAnchoredPosition(Vector2::Lerp(start, end, elapsed / m_textFadeTime));
        co_await engine::NextFrame{};
    }
    if (textRect) textRect->SetAnchoredPosition(end);

    co_await engine::WaitSeconds{0.5f};
    if (BlinkImage* retry = m_retry.get()) retry->BlinkStart();
    // Only a press that begins from now on counts: a finger still down from the kick does not.
    for (;;) {
        if (engine::Device::Current().GetMouseButtonDown()) {
            GameCues::Emit(GameCues::GameCue::Retry);
            if (GameManager* gm = GameManager::instance()) gm->Retry();
            // The flag is cleared only on this path, so the screen can play again only after a
            // retry press.
            m_isPlaying = false;
            co_return;
        }
        co_await engine::NextFrame{};
    }
}
