/*
 * Copies stored choices into the singletons that use them, skipping a step whose singleton is
 * absent, then installs the feedback and creates the upright notice in either case.
 */
#include "game/shell/ShellStart.h"

#include "engine/core/SceneObject.h"
#include "engine/platform/Device.h"
#include "frame/LocalizeTextManager.h"
#include "game/flow/GameData.h"
#include "game/shell/GameProgress.h"
#include "game/shell/ShellFeedback.h"
#include "game/shell/TurnUpright.h"
#include "util/LocalSaveData.h"

namespace ShellStart {

void ApplySavedSettings(bool inputModeChosen) {
    if (GameData* data = GameData::instance(); data && !inputModeChosen) data->inputMode = GameProgress::InputMode();
    auto* store = KestrelLib::LocalSaveData::instance();
    auto* texts = BaseSystem::LocalizeTextManager::Instance();
    // With no saved language the manager keeps its current one; the device language, English
    // without a device, is only handed to the lookup.
    if (store && texts && store->HasKey(GameProgress::KEY_LANGUAGE)) {
        engine::SystemLanguage device = engine::SystemLanguage::English;
        if (auto* d = texts->sceneObject()->engine().FindSubsystem<engine::Device>()) device = d->state().language;
        texts->ChangeLanguage(GameProgress::Language(device));
    }
    ShellFeedback::Install();
    TurnUpright::Create();
}

}  // namespace ShellStart
