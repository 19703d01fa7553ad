/*
 * Registers six component classes under string names equal to their class names; the strings are
 * written out by hand, so renaming a class does not change the name it is registered under.
 */
#include "game/shell/ShellTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "game/shell/GameClearControl.h"
#include "game/shell/PlayShell.h"
#include "game/shell/SettingsScreen.h"
#include "game/shell/StageSelect.h"
#include "game/shell/TitleScreen.h"
#include "game/shell/TurnUpright.h"

void RegisterShellTypes() {
    auto& r = engine::TypeRegistry::Instance();
    r.Register<TitleScreen>("TitleScreen");
    r.Register<StageSelect>("StageSelect");
    r.Register<SettingsScreen>("SettingsScreen");
    r.Register<PlayShell>("PlayShell");
    r.Register<GameClearControl>("GameClearControl");
    r.Register<TurnUpright>("TurnUpright");
}
