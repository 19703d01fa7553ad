// Canvas: the root of a tree of UI objects drawn as a screen overlay.
//
// A canvas whose object has no canvas above it is a root canvas: each layout pass places its
// object at the screen centre with the scaler's factor as its scale and a rectangle of
// screen size ÷ factor canvas units, so its descendants' world positions are screen pixels.
// Root canvases draw after the 3D cameras in ascending m_sortOrder (equal orders in creation
// order) and take touches in the reverse order. A canvas nested in another is laid out and drawn
// as part of its parent canvas.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Reflect.h"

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
    /// How many times this canvas was laid out.
    uint64_t layoutCount() const { return m_layoutCount; }

    /// Active, enabled root canvases of the running engine in drawing order (lowest sort order
    /// first). Clears `out` first; reuses its capacity.
    static void GetCanvasesSorted(std::vector<Canvas*>& out);
    /// Lays out every active root canvas for the current screen size, unless nothing that moves
    /// its layout changed since it was last laid out (see RectTransform.h).
    static void ForceUpdateCanvases();
    /// The current screen size in pixels: the engine's Device, else 720 × 1280.
    static Vector2 ScreenSize();
    /// The device's safe area in pixels from the bottom left, else the whole screen.
    static Rect SafeArea();

    void OnCreate() override;

private:
    // What the last layout was made from; the same again means the same layout.
    struct LayoutInputs {
        uint64_t layoutVersion = 0, hierarchyVersion = 0;
        Vector2 screen;
        Rect area;
        float scale = 0;
        bool operator==(const LayoutInputs&) const = default;
    };
    LayoutInputs InputsFor(Vector2 screen) const;
    Rect AreaFor(Vector2 screen) const;
    float ScaleFor(Rect area) const;

    LayoutInputs m_laidOutWith;
    uint64_t m_layoutCount = 0;
};

}  // namespace engine
