// TitleScreen: the title: the game's name and mark, "Play" (to the stage select) and
// "Settings", and the stars won so far. Built by code under m_root (the scene's canvas). The
// phone's Back button asks whether to quit ("Quit" ends the game, "Stay" or Back again closes it).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"
#include "engine/core/Handle.h"
#include "engine/scene/Reflect.h"

namespace engine {
class RectTransform;
class SceneObject;
}
class ShellButton;

class TitleScreen : public engine::Component {
public:
    engine::Ref<engine::RectTransform> m_root;  ///< the canvas the screen is built on (scene setting)

    static void Reflect(engine::TypeBuilder<TitleScreen>& t);

    ShellButton* playButton() const { return m_play; }
    ShellButton* settingsButton() const { return m_settings; }
    /// Whether the quit question is open, and its answers.
    bool isAskingToQuit() const;
    ShellButton* quitButton() const { return m_quit; }
    ShellButton* stayButton() const { return m_stay; }

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    ShellButton* m_play = nullptr;
    ShellButton* m_settings = nullptr;
    engine::SceneObject* m_quitAsk = nullptr;
    ShellButton* m_quit = nullptr;
    ShellButton* m_stay = nullptr;
    engine::TaskHandle m_move;
};
