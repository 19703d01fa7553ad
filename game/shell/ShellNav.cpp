#include "game/shell/ShellNav.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Device.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneManager.h"
#include "frame/FadeManager.h"
#include "game/flow/GameData.h"
#include "game/flow/StageLoader.h"
#include "game/shell/ShellFeedback.h"

namespace ShellNav {

int StageCount() {
    const engine::ProjectSettings& settings = engine::ProjectSettings::Current();
    int n = 0;
    while (settings.HasScene(StageLoader::GetStageSceneName(n))) ++n;
    return n;
}

namespace {
// The move is a member coroutine of a stateless object: clang 14 fails to assemble a coroutine
// that is a free or static function when fuzzer coverage, address and undefined-behaviour checks
// are on together ("Cannot represent a difference across sections").
struct SceneMove {
    engine::FrameTask Run(std::string scene) {
        if (auto* fade = BaseSystem::FadeManager::instance()) co_await fade->Co_FadeOut(FADE_TIME);
        engine::SceneManager::Current().LoadScene(scene);
    }
};
SceneMove g_sceneMove;
}  // namespace

bool Go(engine::Component* owner, engine::TaskHandle& move, const char* scene) {
    if (!owner || move.IsRunning()) return false;
    move = owner->StartTask(g_sceneMove.Run(scene));
    return true;
}

bool PlayStage(engine::Component* owner, engine::TaskHandle& move, int stage) {
    if (!owner || stage < 0 || move.IsRunning()) return false;
    if (GameData* data = GameData::instance()) data->stageNo = stage;
    if (StageLoader* loader = StageLoader::instance()) loader->ResetGame();
    return Go(owner, move, GAME);
}

bool BackPressed(const engine::Component* screen) {
    const engine::Device* device = screen ? screen->sceneObject()->engine().FindSubsystem<engine::Device>() : nullptr;
    return device && device->state().backPressed;
}

void Reveal() {
    ShellFeedback::SetMusic(ShellFeedback::MENU_MUSIC);
    if (auto* fade = BaseSystem::FadeManager::instance()) fade->FadeIn(FADE_TIME);
}

}  // namespace ShellNav
