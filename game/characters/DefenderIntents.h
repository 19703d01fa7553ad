// DefenderIntents: what each defender is going to do, drawn faintly on the ground and, for a
// chaser, on the HUD, so the player reads the pitch before aiming.
//   - one who stands (no behaviour, or Idle) has a thin ring round his feet;
//   - one who shuttles (MoveStraight, MoveStraightPositions) has his path dashed through its
//     turning points, each turning point a short bar across it;
//   - one who circles (RotateAround) has his circle dashed;
//   - one who will chase the ball (MoveTowardBall) has a ring in the warning colour until his chase
//     is over. When he starts to run, an alert pops up over his head; while he runs outside the
//     view it waits at the screen's edge on his side, clear of the HUD's top and bottom bands.
// Goalkeepers, knocked-away defenders and finished chases have no mark. Marks show while the stage
// is played (from the set-up to the end of the attempt).
//
// The ground marks are one mesh of flat quads with a fixed room, rebuilt after every frame's
// updates (QuadMesh), so a frame allocates nothing and the pitch gets a single draw.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Mesh.h"
#include "engine/scene/Reflect.h"

namespace engine {
class RectTransform;
}
class Enemy;

class DefenderIntents : public engine::Component {
public:
    static constexpr int MAX_QUADS = 640;
    static constexpr int MAX_MARKED = 16;  ///< defenders marked at once

    enum class Intent { None, Stand, Shuttle, Circle, Chase };

    // Settings (scene file).
    engine::Color m_markColor{1.0f, 0.72f, 0.6f, 0.7f};  ///< standing, shuttling and circling
    engine::Color m_chaseColor{1.0f, 0.82f, 0.15f, 0.9f};  ///< a chaser's ring and alert
    float m_groundY = 0.02f;       ///< above the blob shadows, below the aim marks
    float m_lineWidth = 0.1f;      ///< dashes and rings, world units
    float m_dashLength = 0.5f;
    float m_gapLength = 0.35f;
    float m_ringRadius = 0.7f;     ///< round a standing defender's or a chaser's feet
    float m_turnBarLength = 0.6f;  ///< across a shuttle's path at each turning point
    /// The HUD alerts, one per chaser running at once (children of the play canvas, hidden).
    std::vector<engine::Ref<engine::RectTransform>> m_alerts;
    float m_alertHeight = 2.4f;      ///< above a chaser's feet, world units
    float m_alertPopTime = 0.4f;     ///< the alert shrinks from m_alertPopScale to 1 in this time
    float m_alertPopScale = 1.6f;
    float m_edgeMargin = 64.0f;      ///< canvas units between an edge alert's centre and the screen's side
    float m_edgeTop = 260.0f;        ///< canvas units at the top an edge alert keeps clear (label, gauge)
    float m_edgeBottom = 90.0f;      ///< the same at the bottom

    static void Reflect(engine::TypeBuilder<DefenderIntents>& t);

    /// What `enemy`'s behaviours make of him (None for a goalkeeper).
    static Intent IntentOf(const Enemy& enemy);

    /// The intent marked for `enemy` in the last frame (None when he has no mark).
    Intent markedIntent(const Enemy* enemy) const;
    /// Centres of the quads of `enemy`'s mark in the last frame, appended to `out`.
    void MarkQuadCentres(const Enemy* enemy, std::vector<engine::Vector3>& out) const;
    /// The colour of `enemy`'s mark (clear when he has none).
    engine::Color markColor(const Enemy* enemy) const;
    /// The alert shown for `enemy`, or nullptr; `atEdge` tells whether it waits at the screen's edge.
    const engine::RectTransform* alertFor(const Enemy* enemy, bool* atEdge = nullptr) const;

    void OnCreate() override;
    void OnAfterUpdate() override;

private:
    struct Mark {
        const Enemy* enemy = nullptr;
        Intent intent = Intent::None;
        int firstQuad = 0;
        int quadCount = 0;
    };
    struct Alert {
        const Enemy* enemy = nullptr;
        float shownFor = 0.0f;  ///< seconds since it popped up
        bool atEdge = false;
    };

    bool Quad(engine::Vector3 a, engine::Vector3 b, float halfWidth, engine::Color color);
    void Dashes(engine::Vector3 a, engine::Vector3 b, engine::Color color);
    void Ring(engine::Vector3 centre, float radius, bool dashed, engine::Color color);
    void MarkEnemy(const Enemy& enemy, Intent intent);
    void UpdateAlerts(bool playing);
    void PlaceAlert(engine::RectTransform* alert, const Enemy& enemy, Alert& state);

    std::shared_ptr<engine::Mesh> m_mesh;
    int m_quads = 0;
    int m_drawnQuads = 0;  ///< quads of the last frame (the rest already collapsed)
    Mark m_marks[MAX_MARKED];
    int m_markCount = 0;
    Alert m_alertState[MAX_MARKED];
};
