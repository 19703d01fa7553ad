// PlayShell: the game scene's shell: the pause button and menu, the play music and the crowd
// ambience while the stage is on screen, and the record of the attempt that the stars are counted from.
//
// Pause: game time stops (the game manager, the time scale's owner, holds it at 0), an aim in
// progress is cancelled (presses belong to the menu while it is open), and the menu offers resume,
// retry and the stage select. Resuming lets the game manager's speed rule run again. The button shows only
// while play can be paused (the stage is on screen and not yet won or lost).
//
// The phone's Back button (Esc) opens the pause menu, and closes it again.
//
// Attempt record: the distinct attackers who received a pass (heard through the game cues).
// The power gauge's full-charge mark is put at this stage's level once the stage is set up.
#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"
#include "engine/core/Handle.h"
#include "engine/scene/Reflect.h"
#include "game/GameCues.h"

namespace engine {
class RectTransform;
class SceneObject;
}
class ShellButton;

class PlayShell : public engine::Component, public GameCues::Listener {
public:
    static constexpr int MAX_RECEIVERS = 16;

    engine::Ref<engine::RectTransform> m_root;  ///< the canvas the shell is built on (scene setting)
    static void Reflect(engine::TypeBuilder<PlayShell>& t);

    static PlayShell* instance() { return sm_instance.get(); }

    bool isPaused() const { return m_paused; }
    /// Opens the pause menu (when play can be paused); false when it could not.
    bool Pause();
    void Resume();
    /// Distinct attackers who received a pass in this attempt.
    int teamMatesReached() const { return m_receiverCount; }

    ShellButton* pauseButton() const { return m_pauseButton; }
    ShellButton* resumeButton() const { return m_resume; }
    ShellButton* retryButton() const { return m_retry; }
    ShellButton* stagesButton() const { return m_stages; }

    void OnGameCue(GameCues::GameCue cue, const void* subject) override;

    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    bool CanPause() const;

    /// Shows on the power gauge the level a fully charged shot needs, once the stage is set up.
    void MarkFullCharge();

    static engine::Ref<PlayShell> sm_instance;

    bool m_paused = false;
    bool m_chargeMarked = false;  // the gauge shows this stage's full-charge level
    std::array<const void*, MAX_RECEIVERS> m_receivers{};
    int m_receiverCount = 0;
    ShellButton* m_pauseButton = nullptr;
    engine::SceneObject* m_menu = nullptr;
    ShellButton* m_resume = nullptr;
    ShellButton* m_retry = nullptr;
    ShellButton* m_stages = nullptr;
    engine::TaskHandle m_move;
};
