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
//
// It also tells the player what the kick will meet: the team-mate it goes to (the attackers'
// own choice of receiver for this velocity) is ringed on the ground, the point where the path
// comes down to the ground is marked, and when the path meets a standing defender before it
// reaches that team-mate, the line and both marks take the warning colour.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"
#include "engine/core/Handle.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/scene/Reflect.h"

namespace engine {
class LineRenderer;
struct RaycastHit;
}
class AimMarks;
class BallHolder;

class ShootLine : public engine::Component {
public:
    /// Most path points a scene file may ask for (each is a line vertex, rebuilt every frame).
    static constexpr int MAX_LINE_COUNT = 1000;

    ShootLine();
    ~ShootLine() override;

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
    engine::Ref<AimMarks> m_marks;  ///< the receiver and landing marks; none: no marks
    engine::Color m_blockedColor{1.0f, 0.3f, 0.2f, 1.0f};  ///< the line's colour when a defender is in the way

    bool isShow() const { return m_isShow; }
    /// Length of the current path (sum of its segments), world units.
    float lineWidthX() const { return m_lineWidthX; }
    float lineWidthY() const { return m_lineWidthY; }
    float scrollTime() const { return m_scrollTime; }
    /// The points of the last computed path (start point first).
    const std::vector<engine::Vector3>& positions() const { return m_positions; }
    /// The team-mate the aimed kick goes to (nullptr: a shot, or nobody placed for it).
    BallHolder* aimedReceiver() const { return m_receiver.get(); }
    /// The path meets a standing defender before the receiver (anywhere along it, without one).
    bool isBlocked() const { return m_blocked; }
    /// Where the path comes down to the ground; false when it ends elsewhere (a wall, the goal, in the air).
    bool landingPoint(engine::Vector3& out) const {
        out = m_landing;
        return m_hasLanding;
    }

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
    /// Whether a sphere of m_hitRadius along the path's first `segments` segments meets a
    /// defender who is not knocked out.
    bool MeetsDefender(size_t segments);
    /// Index of the path point flat-nearest to pos.
    size_t NearestPoint(engine::Vector3 pos) const;
    void UpdateMarks(engine::Vector3 velocity, bool endsOnGround);
    void SetBlocked(bool blocked);

    float m_lineWidthX = 0.0f;
    float m_lineWidthY = 0.0f;
    float m_scrollTime = 0.0f;
    bool m_isShow = false;
    std::vector<engine::Vector3> m_positions;
    engine::LayerMask m_bounceMask;  ///< "Field", "Wall", "Goal", "GoalNet", looked up at creation
    engine::LayerMask m_enemyMask;   ///< "Enemy"
    std::vector<engine::RaycastHit> m_enemyHits;  ///< reused by the defender sweep
    engine::Ref<BallHolder> m_receiver;
    bool m_blocked = false;
    bool m_hasLanding = false;
    engine::Vector3 m_landing;
    engine::Color m_lineColors[4];  ///< the lines' own start and end colours, front then back
};
