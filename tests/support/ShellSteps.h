// ShellSteps: what a player does on the shell's screens, for tests on the shipped game: a save
// folder that outlives one game, a tap on a button, the scene on screen, a stage played with the
// autoplayer to its results, and the texts a screen shows.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/shell/GameClearControl.h"
#include "game/shell/ShellUi.h"
#include "tests/support/ShippedGame.h"
#include "tests/support/TempPath.h"

namespace strike::test {

/// A save folder that outlives one game (for restarts), removed at the end of the test.
struct SaveFolder {
    std::filesystem::path path;
    explicit SaveFolder(const std::string& name) : path(TempPath("shell_" + name)) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~SaveFolder() { std::filesystem::remove_all(path); }
    SaveFolder(const SaveFolder&) = delete;
    SaveFolder& operator=(const SaveFolder&) = delete;
    std::string str() const { return path.string(); }
    std::filesystem::path file() const { return path / "where.bytes"; }
};

template <class T>
T* FindComponent(ShippedGame& game, const char* object) {
    engine::SceneObject* o = game.Find(object);
    return o ? o->GetComponent<T>() : nullptr;
}

/// The middle of a button's rectangle in screen pixels from the top left.
inline engine::Vector2 ButtonCentre(ShippedGame& game, ShellButton* button) {
    engine::Rect r = button->background()->rectTransform()->worldRect();
    return {r.x + r.width * 0.5f, game.screen().y - (r.y + r.height * 0.5f)};
}

/// Taps the middle of a button with the pointer.
inline void TapButton(ShippedGame& game, ShellButton* button) {
    ASSERT_NE(button, nullptr);
    const engine::Vector2 at = ButtonCentre(game, button);
    game.Press(at);
    game.Step();
    game.Release(at);
    game.Step();
}

inline bool SceneIs(ShippedGame& game, const char* name) { return game.scenes().FindScene(name) != nullptr; }

/// Plays the loaded stage with the autoplayer until the clear screen shows its results.
inline GameClearControl* PlayToResults(ShippedGame& game) {
    game.SetAutoplay(true);
    GameClearControl* clear = nullptr;
    game.StepUntil([&] {
        clear = FindComponent<GameClearControl>(game, "Canvas/GameClear");
        GameManager* gm = game.game();
        return (gm && gm->isGameOver()) || (clear && clear->isShowingResults());
    }, 3000);
    game.SetAutoplay(false);
    return clear && clear->isShowingResults() ? clear : nullptr;
}

/// The texts shown under an object (active ones only), in hierarchy order.
inline std::vector<std::string> TextsUnder(engine::SceneObject* object) {
    std::vector<std::string> out;
    if (!object) return out;
    std::vector<engine::Text*> texts;
    object->GetComponentsInChildren(texts);
    for (engine::Text* t : texts) out.push_back(t->text());
    return out;
}

}  // namespace strike::test
