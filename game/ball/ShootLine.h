// ShootLine: the aim line. While the player aims it draws the path the ball would take if kicked
// now (the player manager's kick velocity and gravity, the ball's flight formula), cut at the
// first point under the ground, on two line strips whose materials scroll a dashed texture.
//
// The path starts at this component's transform (the scene puts it on the ball, so it starts where
// the ball is). With a hit radius set, every segment is swept with a sphere of that radius against
// what the ball bounces off (the pitch, the walls, the goal frame and the net), and the path ends
// at the sphere's centre at the first contact: where the ball really goes before anything turns it.
// It is recomputed after the per-frame updates of every frame in which it is shown; the point list
// is reused, so showing it allocates nothing.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"
#include "engine/core/Handle.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
class LineRenderer;
}

class ShootLine : public engine::Component {
public:
    /// Most path points a scene file may ask for (each is a line vertex, rebuilt every frame).
    static constexpr int MAX_LINE_COUNT = 1000;

    // Settings (scene file).
    int m_lineCountMax = 10;    ///< path points after the start point, 0..MAX_LINE_COUNT
    float m_lineLength = 0.1f;  ///< flight-clock time between two points
    engine::Ref<engine::LineRenderer> m_frontLine;
    engine::Ref<engine::LineRenderer> m_backLine;
    float m_time = 1.0f;         ///< unused
    float m_scrollSpeed = 1.0f;  ///< growth of the scroll value per game second
    float m_interval = 1.0f;     ///< "_Interval" of the materials
    float m_lineWidth = 0.3f;    ///< width at the start, world units
    float m_scale = 0.1f;        ///< end width as a fraction of the start width
    float m_hitRadius = 0.0f;    ///< ball radius for the contact sweep, world units; 0: no sweep

    bool isShow() const { return m_isShow; }
    /// Length of the current path (sum of its segments), world units.
    float lineWidthX() const { return m_lineWidthX; }
    float lineWidthY() const { return m_lineWidthY; }
    float scrollTime() const { return m_scrollTime; }
    /// The points of the last computed path (start point first).
    const std::vector<engine::Vector3>& positions() const { return m_positions; }

    /// Shows the line (the renderers switch on one frame later) or hides it at once.
    void SetShow(bool isShow);
    /// Displacement after `time` flight-clock units: v·t + ½·g·t², g from the player manager.
    engine::Vector3 CalcMovedPos(engine::Vector3 velocity, float time) const;
    /// Computes the path, waits a frame, then switches the renderers to the current m_isShow.
    engine::FrameTask Co_Show();
    /// Recomputes the path and the material values (nothing when m_lineCountMax < 2).
    void UpdateNodes();

    void OnCreate() override;
    void OnAfterUpdate() override;

    static void Reflect(engine::TypeBuilder<ShootLine>& t);

private:
    void SetLinePositions(const std::vector<engine::Vector3>& positions, engine::LineRenderer* line);
    void SetRenderersEnabled(bool enabled);
    /// Where a sphere of m_hitRadius moving from `from` to `to` first touches what the ball
    /// bounces off; false when it touches nothing (or there is no sweep).
    bool FirstContact(engine::Vector3 from, engine::Vector3 to, engine::Vector3& centre) const;

    float m_lineWidthX = 0.0f;
    float m_lineWidthY = 0.0f;
    float m_scrollTime = 0.0f;
    bool m_isShow = false;
    std::vector<engine::Vector3> m_positions;
    engine::LayerMask m_bounceMask;  ///< "Field", "Wall", "Goal", "GoalNet", looked up at creation
};
