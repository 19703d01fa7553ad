/*
 * Expresses the screen's edges as anchors relative to the canvas area, so that the rectangle
 * covers the full screen. Apply adds a RectTransform if the object has none, and returns without
 * touching the anchors while the area is empty.
 */
#include "engine/ui/ScreenFill.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ScreenFill::Apply() {
    RectTransform* rect = GetComponent<RectTransform>();
    if (!rect) rect = sceneObject()->AddComponent<RectTransform>();
    const CanvasScaler* scaler = nullptr;
    // The walk continues to the top, so the outermost canvas decides, even if it has no scaler.
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (t->sceneObject()->GetComponent<Canvas>()) scaler = t->sceneObject()->GetComponent<CanvasScaler>();
    const Vector2 screen = Canvas::ScreenSize();
    const Rect area = scaler && scaler->enabled() ? scaler->LayoutArea(screen) : Rect{0, 0, screen.x, screen.y};
    if (!(area.width > 0 && area.height > 0)) return;
    // For a screen 1000 wide with the area at x 100 and width 800, the anchors become -0.125 and
    // 1.125.
    const Vector2 min{-area.x / area.width, -area.y / area.height};
    const Vector2 max{(screen.x - area.x) / area.width, (screen.y - area.y) / area.height};
    // Apply runs every frame; an unconditional setter would mark the layout changed each time.
    if (!(rect->anchorMin() == min)) rect->SetAnchorMin(min);
    if (!(rect->anchorMax() == max)) rect->SetAnchorMax(max);
    if (!(rect->sizeDelta() == Vector2{})) rect->SetSizeDelta({});
    if (!(rect->anchoredPosition() == Vector2{})) rect->SetAnchoredPosition({});
}

}  // namespace engine
