// StageSelect: every stage of the game as a tile in a scrolling grid of three columns: its
// number, its best stars, locked or open, the next stage to play ringed in gold. A click on an
// open tile plays that stage; a click on a locked one shakes it, knocks, and the line under the
// grid names the stage to clear first. "‹" goes back to the title. The grid follows the game's
// stage list.
//
// The grid scrolls by drags and, when a drag ends, snaps to the nearest row in SNAP_TIME seconds
// (game time); it opens scrolled to the row of the next stage. Opening reports the analytics
// screen event "stage_select_opened".
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Reflect.h"

namespace engine {
class RectTransform;
class ScrollRect;
class SceneObject;
class Text;
}
class ShellButton;

class StageSelect : public engine::Component {
public:
    static constexpr int COLUMNS = 3;
    static constexpr float TILE_WIDTH = 196.0f;
    static constexpr float TILE_HEIGHT = 228.0f;
    static constexpr float GAP = 24.0f;
    static constexpr float ROW_HEIGHT = TILE_HEIGHT + GAP;  ///< canvas units per row
    static constexpr float VIEW_HEIGHT = 1000.0f;           ///< visible height of the grid
    static constexpr float SNAP_TIME = 0.2f;

    engine::Ref<engine::RectTransform> m_root;  ///< the canvas the screen is built on (scene setting)

    static void Reflect(engine::TypeBuilder<StageSelect>& t);

    int stageCount() const { return m_stageCount; }
    int highlightedStage() const { return m_highlighted; }
    /// The tile of a stage, or nullptr.
    ShellButton* tile(int stage) const;
    ShellButton* backButton() const { return m_back; }
    /// How far the grid is scrolled down, canvas units (0 = first row at the top).
    float scroll() const;
    /// The furthest the grid can scroll.
    float maxScroll() const;
    /// Snaps to the row nearest the current scroll.
    void SnapToNearestRow();
    bool isSnapping() const { return m_snap.IsRunning(); }
    /// The line over the grid's bottom edge that answers a tap on a locked stage ("Clear stage 3
    /// first"); shown from the first such tap.
    engine::Text* lockedHint() const { return m_lockedHint; }
    /// Whether a tapped locked tile is still shaking.
    bool isShaking() const { return m_shake.IsRunning(); }

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    void SetScroll(float y);
    engine::FrameTask Co_Snap(float target);
    /// A tap on a locked stage: the tile shakes, a dull knock sounds, the hint names the stage to clear.
    void LockedTapped(int stage);
    engine::FrameTask Co_Shake(engine::RectTransform* tile, engine::Vector2 home);

    int m_stageCount = 0;
    int m_highlighted = 0;
    std::vector<ShellButton*> m_tiles;
    ShellButton* m_back = nullptr;
    engine::RectTransform* m_content = nullptr;
    engine::ScrollRect* m_scrollView = nullptr;
    engine::TaskHandle m_snap;
    engine::TaskHandle m_shake;
    engine::Text* m_lockedHint = nullptr;
    engine::SceneObject* m_lockedHintPanel = nullptr;
    engine::RectTransform* m_shaking = nullptr;
    engine::Vector2 m_shakingHome{};
    engine::TaskHandle m_move;
};
