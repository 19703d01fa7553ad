// GameClearControl: the clear screen. At the goal it counts the stars (StarRule) and records the
// clear in the saved progress; after a short pause the goal celebration starts (the burst in the
// goal mouth, the attackers dancing, the camera turning to the scorer) and the goal image fades
// in; m_celebrationTime later the results show: the stage, its stars (lit one after another, each with its
// sound), and "Next", "Retry" and "Stages". "Next" after the last stage shows the final screen:
// every stage cleared, the stars won in all, and "Stages" back to the stage map.
// The first clear of REVIEW_STAGE asks the store for a review, once per save.
#pragma once

#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"
#include "engine/core/Handle.h"
#include "engine/scene/Reflect.h"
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
    /// Seconds of game time before each won star lights up, and of its pop.
    static constexpr float STAR_INTERVAL = 0.3f;
    static constexpr float STAR_POP_TIME = 0.15f;

    float m_textFadeTime = 0.5f;  ///< seconds of game time for the goal image's fade-in
    float m_celebrationTime = 2.0f;  ///< seconds of game time from the goal image shown to the results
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
    /// Stars lit on the results so far.
    int starsShown() const { return m_starsShown; }
    /// Whether the final screen (after the last stage) is on screen, and its way back.
    bool isShowingEnding() const { return m_ending != nullptr; }
    ShellButton* endingStagesButton() const { return m_endingStages; }

    void OnCreate() override;
    void OnUpdate() override;
    static void Reflect(engine::TypeBuilder<GameClearControl>& t);

private:
    engine::FrameTask Co_GameClear();
    void JudgeClear();
    void RecordClear();
    void ShowResults();
    void ShowEnding();
    static void SetAlpha(engine::Graphic* graphic, float alpha);
    bool m_isPlaying = false;
    int m_stars = 0;
    int m_stage = 0;
    bool m_newBest = false;
    bool m_everyoneTouched = false;
    bool m_fullyCharged = false;
    int m_teamMatesReached = 0;
    int m_teamMates = 0;
    engine::SceneObject* m_results = nullptr;
    engine::SceneObject* m_ending = nullptr;
    std::array<engine::Text*, 3> m_starLabels{};
    int m_starsShown = 0;
    float m_revealClock = 0.0f;  // game time since the last star lit (or the results showed)
    int m_starPopSize = 0;       // the lighting star's own font size while it pops; 0 between stars
    ShellButton* m_endingStages = nullptr;
    ShellButton* m_next = nullptr;
    ShellButton* m_retry = nullptr;
    ShellButton* m_stages = nullptr;
    engine::TaskHandle m_move;
};
