// BannerScrollViewTest: a horizontal scroll view of fixed-width banners that snaps to a banner.
//
// In flick mode (the default) the view does not follow drags: a flick that starts on the view
// moves the content to the next banner (flick to the left) or the previous one (to the right)
// over AUTO_MOVE_TIME seconds of game time; a flick past either end is ignored. With flick mode
// off (a toggle below the view switches it) the view follows drags and, when a drag ends, snaps
// to the banner it was dragged to. Banner i is centred when the content's x is
// START_POSITION_X − i × BANNER_RANGE_WIDTH.
#pragma once

#include <vector>

#include "engine/core/FrameTask.h"
#include "engine/core/Handle.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/ScrollRect.h"

namespace engine {
class RectTransform;
class SceneObject;
}  // namespace engine

class BannerScrollViewTest : public engine::ScrollRect {
public:
    static constexpr float BANNER_WIDTH = 190.0f;
    static constexpr int CONTENT_SPACE = 5;
    static constexpr float BANNER_RANGE_WIDTH = 195.0f;  ///< banner plus gap
    static constexpr float AUTO_MOVE_TIME = 0.2f;        ///< seconds of game time
    static constexpr float START_POSITION_X = -100.0f;

    static void Reflect(engine::TypeBuilder<BannerScrollViewTest>& t);

    /// Stops a running snap and snaps to banner `index` (no range check).
    void StartAutoMove(int index);
    void StopAutoMove();
    bool IsAutoMove() const { return m_autoMoveTask.IsRunning(); }
    /// Flick mode on or off; the view's image catches touches (and so drags) only when off.
    void OnChangeToggle(bool value);

    bool isFlickScroll() const { return m_isFlickScroll; }
    int bannerCount() const { return static_cast<int>(m_bannerList.size()); }
    /// The banner the content's x position stands at: x ÷ (−BANNER_RANGE_WIDTH), truncated.
    int CurrentIndex() const;

    void OnFirstFrame() override;
    void OnUpdate() override;
    void OnBeginDrag(const engine::PointerEvent& e) override;
    void OnEndDrag(const engine::PointerEvent& e) override;

private:
    engine::FrameTask Co_AutoMove(int index);

    engine::Ref<engine::RectTransform> m_uiRect;
    std::vector<engine::Ref<engine::SceneObject>> m_bannerList;
    engine::TaskHandle m_autoMoveTask;
    bool m_isFlickScroll = true;
};
