// GameClearControl: the clear screen. At the goal it counts the stars (StarRule) and records the
// clear in the saved progress; after a short pause the goal celebration starts and the goal image
// fades in, then the results show: the stage, its stars, and "Next", "Retry" and "Stages".
// The first clear of REVIEW_STAGE asks the store for a review, once per save.
#pragma once

#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"
#include "engine/core/Handle.h"
#include "engine/scene/TypeRegistry.h"
#include "game/flow/ResultScreens.h"

namespace engine {
class Graphic;
class SceneObject;
class Text;
}
class BlinkImage;
class ShellButton;

class GameClearControl : public ClearScreen {
public:
    /// The stage whose first clear asks for a store review (the third: the game is known by then).
    static constexpr int REVIEW_STAGE = 2;

    float m_textFadeTime = 0.5f;  ///< seconds of game time for the goal image's fade-in
    engine::Ref<engine::Graphic> m_goalImage;
    std::string m_effectTemplate;  ///< template name of the goal effect (content)
    engine::Ref<engine::Transform> m_effectTf;
    engine::Ref<BlinkImage> m_continue;

    bool isPlaying() const { return m_isPlaying; }
    /// Plays the screen unless it is already playing.
    void GameClear() override;

    /// Stars of this clear (1 to 3; 0 before the goal).
    int stars() const { return m_stars; }
    /// Whether the results (stars and buttons) are on screen.
    bool isShowingResults() const { return m_results != nullptr; }
    ShellButton* nextButton() const { return m_next; }
    ShellButton* retryButton() const { return m_retry; }
    ShellButton* stagesButton() const { return m_stages; }

    void OnCreate() override;
    static void Reflect(engine::TypeBuilder<GameClearControl>& t);

private:
    engine::FrameTask Co_GameClear();
    void JudgeClear();
    void RecordClear();
    void ShowResults();
    static void SetAlpha(engine::Graphic* graphic, float alpha);
    bool m_isPlaying = false;
    int m_stars = 0;
    int m_stage = 0;
    bool m_newBest = false;
    bool m_everyoneTouched = false;
    bool m_fullyCharged = false;
    engine::SceneObject* m_results = nullptr;
    ShellButton* m_next = nullptr;
    ShellButton* m_retry = nullptr;
    ShellButton* m_stages = nullptr;
    engine::TaskHandle m_move;
};
