// Canvas: the root of a tree of UI objects drawn as a screen overlay.
//
// A canvas whose object has no canvas above it is a root canvas: each layout pass places its
// object at the screen centre with the scaler's factor as its scale and a rectangle of
// screen size ÷ factor canvas units, so its descendants' world positions are screen pixels.
// Root canvases draw after the 3D cameras in ascending m_sortOrder (equal orders in creation
// order) and take touches in the reverse order. A canvas nested in another is laid out and drawn
// as part of its parent canvas.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

class RectTransform;

enum class RenderMode : int { ScreenSpaceOverlay = 0 };

class Canvas : public Component {
public:
    Canvas();
    ~Canvas() override;

    RenderMode m_renderMode = RenderMode::ScreenSpaceOverlay;  ///< overlay is the one mode
    int m_sortOrder = 0;  ///< higher draws later (on top) and takes touches first

    static void Reflect(TypeBuilder<Canvas>& t);

    int sortOrder() const { return m_sortOrder; }
    void SetSortOrder(int order) { m_sortOrder = order; }
    /// Canvas units to screen pixels: the CanvasScaler's factor, or 1 without one.
    float scaleFactor() const;
    /// Whether this is a root canvas (no canvas above it).
    bool isRootCanvas() const;
    RectTransform* rectTransform() const;

    /// Lays out this canvas (as a root) and all its UI objects for a screen of that size in pixels.
    void UpdateLayout(Vector2 screenSize);

    /// Active, enabled root canvases of the running engine in drawing order (lowest sort order
    /// first). Clears `out` first; reuses its capacity.
    static void GetCanvasesSorted(std::vector<Canvas*>& out);
    /// Lays out every root canvas now for the current screen size.
    static void ForceUpdateCanvases();
    /// The current screen size in pixels: the engine's Device, else 720 × 1280.
    static Vector2 ScreenSize();

    void OnCreate() override;
};

}  // namespace engine
