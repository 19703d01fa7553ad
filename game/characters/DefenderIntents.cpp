/*
 * Rebuilds two displays after each frame's updates: flat ground marks in one shared mesh, and HUD
 * alerts for defenders who are chasing. For the marks, the enemy list passes through IntentOf and
 * MarkEnemy, whose lines and rings all end in Quad, which appends four vertices at m_quads. Each
 * mark remembers its range of quads, so the query methods at the end read colours and centres
 * straight from the mesh. The mesh comes from OnCreate, and without it the frame pass does
 * nothing, alerts included.
 */
#include "game/characters/DefenderIntents.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "game/ball/PlayContext.h"
#include "game/characters/Enemy.h"
#include "game/characters/EnemyManager.h"
#include "game/characters/Idle.h"
#include "game/characters/Match.h"
#include "game/characters/MoveStraight.h"
#include "game/characters/MoveStraightPositions.h"
#include "game/characters/MoveTowardBall.h"
#include "game/characters/QuadMesh.h"
#include "game/characters/RotateAround.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// Each side spans 15 degrees. Sixteen solid rings take 384 quads, which fits the mesh's 640.
constexpr int SOLID_RING_SEGMENTS = 24;

Vector3 Flat(Vector3 v) { return {v.x, 0.0f, v.z}; }

// Searches the same list as IntentOf, so the result is non-null whenever IntentOf answered Chase;
// OnAfterUpdate dereferences it on that ground.
const MoveTowardBall* ChaseOf(const Enemy& enemy) {
    for (const auto& action : enemy.actions())
        if (const auto* chase = dynamic_cast<const MoveTowardBall*>(action.get())) return chase;
    return nullptr;
}

}  // namespace

void DefenderIntents::Reflect(engine::TypeBuilder<DefenderIntents>& t) {
    t.Field("m_markColor", &DefenderIntents::m_markColor)
        .Field("m_chaseColor", &DefenderIntents::m_chaseColor)
        .Field("m_groundY", &DefenderIntents::m_groundY)
        .Field("m_lineWidth", &DefenderIntents::m_lineWidth)
        .Field("m_dashLength", &DefenderIntents::m_dashLength)
        .Field("m_gapLength", &DefenderIntents::m_gapLength)
        .Field("m_ringRadius", &DefenderIntents::m_ringRadius)
        .Field("m_turnBarLength", &DefenderIntents::m_turnBarLength)
        .Field("m_alerts", &DefenderIntents::m_alerts)
        .Field("m_alertHeight", &DefenderIntents::m_alertHeight)
        .Field("m_alertPopTime", &DefenderIntents::m_alertPopTime)
        .Field("m_alertPopScale", &DefenderIntents::m_alertPopScale)
        .Field("m_edgeMargin", &DefenderIntents::m_edgeMargin)
        .Field("m_edgeTop", &DefenderIntents::m_edgeTop)
        .Field("m_edgeBottom", &DefenderIntents::m_edgeBottom);
}

// The result does not depend on the order of the behaviours: Chase wins at once, Circle replaces
// anything found so far, and Shuttle replaces only Stand. MoveStraight together with RotateAround
// gives Circle either way round.
DefenderIntents::Intent DefenderIntents::IntentOf(const Enemy& enemy) {
    if (enemy.isGoalKeeper()) return Intent::None;
    Intent intent = Intent::Stand;
    for (const auto& action : enemy.actions()) {
        const ActionBase* a = action.get();
        if (dynamic_cast<const MoveTowardBall*>(a)) return Intent::Chase;
        if (dynamic_cast<const RotateAround*>(a)) intent = Intent::Circle;
        else if (intent == Intent::Stand && (dynamic_cast<const MoveStraight*>(a) || dynamic_cast<const MoveStraightPositions*>(a)))
            intent = Intent::Shuttle;
    }
    return intent;
}

void DefenderIntents::OnCreate() {
    m_mesh = QuadMesh::Create(sceneObject(), "DefenderIntents", MAX_QUADS);
    for (auto& alert : m_alerts)
        if (alert) alert->sceneObject()->SetActive(false);
}

// Returns false when the mesh is full or the points coincide on the ground. The drawing helpers
// ignore the result, so once the room runs out further pieces are dropped.
bool DefenderIntents::Quad(Vector3 a, Vector3 b, float halfWidth, engine::Color color) {
    if (m_quads >= MAX_QUADS) return false;
    const Vector3 along = Flat(b - a);
    const float length = along.Magnitude();
    if (length < 1e-4f) return false;
    // Turns the direction a quarter circle on the ground; dividing by length normalises and scales
    // in one step. From (0,0,0) to (2,0,0) with half width 0.05, side is (0,0,0.05).
    const Vector3 side = Vector3{-along.z, 0.0f, along.x} * (halfWidth / length);
    a.y = b.y = m_groundY;
    const auto v = static_cast<size_t>(m_quads * 4);
    // The corners run round the outline, four per quad, so quad q starts at vertex q * 4. The
    // query methods rely on this layout.
    m_mesh->vertices[v + 0] = a - side;
    m_mesh->vertices[v + 1] = a + side;
    m_mesh->vertices[v + 2] = b + side;
    m_mesh->vertices[v + 3] = b - side;
    for (size_t k = 0; k < 4; ++k) m_mesh->colors[v + k] = color;
    ++m_quads;
    return true;
}

void DefenderIntents::Dashes(Vector3 a, Vector3 b, engine::Color color) {
    const Vector3 along = Flat(b - a);
    const float length = along.Magnitude();
    // The floor of 0.05 keeps the step positive; with dash and gap both zero the loop below would
    // never advance.
    const float step = std::max(m_dashLength + m_gapLength, 0.05f);
    if (length < 1e-4f) return;
    const Vector3 dir = along / length;
    // Dashes centred on the leg, so both turning points sit in the same place of the pattern.
    const float start = std::fmod(length, step) * 0.5f - m_gapLength * 0.5f;
    for (float s = start; s < length; s += step) {
        // Cuts dashes to the leg, since start can be negative. With length 1.0, dash 0.5 and gap
        // 0.35, start is -0.1: the first dash covers 0 to 0.4 and the second, 0.75 to 1.25, stops
        // at 1.0. A dash wholly before the leg is dropped by the next test.
        const float from = std::max(s, 0.0f), to = std::min(s + m_dashLength, length);
        if (to > from) Quad(a + dir * from, a + dir * to, m_lineWidth * 0.5f, color);
    }
}

void DefenderIntents::Ring(Vector3 centre, float radius, bool dashed, engine::Color color) {
    if (radius <= 0.0f) return;
    const float circumference = 2.0f * engine::PI * radius;
    // Rounds down to a whole number of dashes so that the pattern closes on itself. Radius 3 has a
    // circumference of 18.85, and with a step of 0.85 that makes 22 dashes. Small circles still
    // get 6.
    const int segments = dashed ? std::max(6, static_cast<int>(circumference / std::max(m_dashLength + m_gapLength, 0.05f)))
                                : SOLID_RING_SEGMENTS;
    const float share = dashed ? m_dashLength / std::max(m_dashLength + m_gapLength, 0.05f) : 1.0f;
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2.0f * engine::PI * static_cast<float>(i) / static_cast<float>(segments);
        // Each dash is a straight chord filling its share of the slot; a share of 1 makes
        // neighbouring chords meet, which gives the solid ring.
        const float a1 = a0 + 2.0f * engine::PI * share / static_cast<float>(segments);
        Quad(centre + Vector3{std::sin(a0), 0.0f, std::cos(a0)} * radius, centre + Vector3{std::sin(a1), 0.0f, std::cos(a1)} * radius,
             m_lineWidth * 0.5f, color);
    }
}

void DefenderIntents::MarkEnemy(const Enemy& enemy, Intent intent) {
    if (m_markCount >= MAX_MARKED) return;
    Mark& mark = m_marks[m_markCount];
    // The range opens at the current end of the mesh. Quads are only appended, so all that this
    // call draws stays contiguous, and the count is filled in at the end.
    mark = {&enemy, intent, m_quads, 0};
    const Vector3 at = enemy.transform()->position();
    // Draws a bar centred on the point and perpendicular to along, reaching half of
    // m_turnBarLength to each side.
    auto turnBar = [&](Vector3 point, Vector3 along) {
        const Vector3 dir = Flat(along).Normalized();
        const Vector3 side = Vector3{-dir.z, 0.0f, dir.x} * (m_turnBarLength * 0.5f);
        Quad(point - side, point + side, m_lineWidth * 0.5f, m_markColor);
    };
    for (const auto& action : enemy.actions()) {
        const ActionBase* a = action.get();
        if (intent == Intent::Shuttle) {
            if (const auto* straight = dynamic_cast<const MoveStraight*>(a); straight && straight->m_start && straight->m_end) {
                const Vector3 s = straight->m_start->position(), e = straight->m_end->position();
                Dashes(s, e, m_markColor);
                turnBar(s, e - s);
                turnBar(e, e - s);
            } else if (const auto* loop = dynamic_cast<const MoveStraightPositions*>(a)) {
                const auto& points = loop->m_dataList;
                const size_t n = points.size();
                // The modulo closes the path: three points give the legs 0-1, 1-2 and 2-0. A
                // single point has no leg, hence n > 1.
                for (size_t i = 0; i < n && n > 1; ++i) {
                    const engine::Transform* p = points[i].tf.get();
                    const engine::Transform* q = points[(i + 1) % n].tf.get();
                    // An empty reference drops only the legs that touch it; the others are still
                    // drawn.
                    if (!p || !q) continue;
                    Dashes(p->position(), q->position(), m_markColor);
                    turnBar(p->position(), q->position() - p->position());
                }
            }
        } else if (intent == Intent::Circle) {
            if (const auto* circle = dynamic_cast<const RotateAround*>(a); circle && circle->m_center)
                Ring(circle->m_center->position(), circle->m_radius, true, m_markColor);
        }
    }
    if (intent == Intent::Stand) Ring(at, m_ringRadius, false, m_markColor);
    if (intent == Intent::Chase) Ring(at, m_ringRadius, false, m_chaseColor);
    mark.quadCount = m_quads - mark.firstQuad;
    // A mark that drew nothing is not counted, and its slot is reused for the next defender.
    if (mark.quadCount > 0) ++m_markCount;
}

void DefenderIntents::OnAfterUpdate() {
    if (!m_mesh) return;
    const Match* match = Match::Current();
    const MatchState* state = MatchState::Current();
    // When this is false both lists are skipped, but the rest still runs, so the old quads
    // collapse and the alerts hide.
    const bool playing = match && match->isPlayingGame() && !match->isGameOver() && !(state && state->isGoal());
    m_quads = 0;
    m_markCount = 0;
    if (const EnemyManager* enemies = EnemyManager::instance(); playing && enemies)
        for (const auto& ref : enemies->enemyList()) {
            const Enemy* e = ref.get();
            if (!e || !e->sceneObject()->activeInHierarchy() || e->isDeath()) continue;
            const Intent intent = IntentOf(*e);
            if (intent == Intent::None) continue;
            if (intent == Intent::Chase && ChaseOf(*e)->isFinished()) continue;
            MarkEnemy(*e, intent);
        }
    // Quads the last frame drew and this one does not collapse, fully clear.
    QuadMesh::Collapse(*m_mesh, m_quads, m_drawnQuads);
    // Must follow Collapse, which needs the previous frame's count to know how far the old quads
    // reach.
    m_drawnQuads = m_quads;
    m_mesh->MarkChanged();
    UpdateAlerts(playing);
}

void DefenderIntents::UpdateAlerts(bool playing) {
    size_t used = 0;
    if (const EnemyManager* enemies = EnemyManager::instance(); playing && enemies)
        for (const auto& ref : enemies->enemyList()) {
            const Enemy* e = ref.get();
            if (!e || used >= m_alerts.size() || used >= static_cast<size_t>(MAX_MARKED) || e->isDeath()) continue;
            const MoveTowardBall* chase = ChaseOf(*e);
            if (!chase || !chase->isChasing() || chase->isFinished()) continue;
            engine::RectTransform* alert = m_alerts[used].get();
            Alert& s = m_alertState[used++];
            // A slot passing to another defender restarts its timer, so the pop plays for him from
            // the beginning.
            if (s.enemy != e) s = {e, 0.0f, false};
            if (!alert) continue;
            PlaceAlert(alert, *e, s);
            // Time is added after placing, so the first frame shows the alert at its full pop
            // scale.
            s.shownFor += engine::Time::FrameTime();
        }
    // Unused slots forget their defender, so a later chase starts with a fresh pop.
    for (size_t i = used; i < m_alerts.size() && i < static_cast<size_t>(MAX_MARKED); ++i) {
        m_alertState[i] = {};
        if (engine::RectTransform* alert = m_alerts[i].get(); alert && alert->sceneObject()->activeSelf())
            alert->sceneObject()->SetActive(false);
    }
}

void DefenderIntents::PlaceAlert(engine::RectTransform* alert, const Enemy& enemy, Alert& state) {
    const engine::Camera* camera = engine::Camera::main();
    const engine::RectTransform* canvas = alert->parentRect();
    if (!camera || !canvas) return;
    const engine::Rect area = canvas->worldRect();  // screen pixels
    const float units = canvas->rect().width;
    if (area.width <= 0.0f || units <= 0.0f) return;
    // A canvas 1280 units wide on 1920 pixels gives 1.5, so a margin of 64 units becomes 96
    // pixels.
    const float scale = area.width / units;  // pixels per canvas unit
    const Vector3 seen = camera->WorldToScreenPoint(enemy.transform()->position() + Vector3::Up() * m_alertHeight);
    Vector2 at{seen.x, seen.y};
    const bool inView = seen.z > 0.0f && area.Contains(at);
    state.atEdge = !inView;
    if (!inView) {
        // On the line from the screen's middle toward him (behind the camera: away from where he
        // would be drawn), where it meets the box inside the margins.
        const Vector2 middle = area.center();
        Vector2 toward = at - middle;
        if (seen.z <= 0.0f) toward = Vector2{-toward.x, -toward.y};
        const float x0 = area.x + m_edgeMargin * scale, x1 = area.xMax() - m_edgeMargin * scale;
        const float y0 = area.y + m_edgeBottom * scale, y1 = area.yMax() - m_edgeTop * scale;
        // The smallest t belongs to the side reached first. With the middle at (960,540), x1 =
        // 1824, y1 = 690 and toward = (1920,200), the sides give 0.45 and 0.75, so the alert sits
        // at (1824,630).
        float t = 1e9f;
        if (toward.x > 1e-3f) t = std::min(t, (x1 - middle.x) / toward.x);
        if (toward.x < -1e-3f) t = std::min(t, (x0 - middle.x) / toward.x);
        if (toward.y > 1e-3f) t = std::min(t, (y1 - middle.y) / toward.y);
        if (toward.y < -1e-3f) t = std::min(t, (y0 - middle.y) / toward.y);
        // t keeps its huge start value only when toward is almost zero on both axes; the
        // right-hand side then serves as the fallback.
        at = t < 1e8f ? middle + toward * t : Vector2{x1, middle.y};
    }
    alert->SetAnchoredPosition({(at.x - area.x) / scale, (at.y - area.y) / scale});
    const float pop = m_alertPopTime > 0.0f ? std::clamp(state.shownFor / m_alertPopTime, 0.0f, 1.0f) : 1.0f;
    // With scale 1.6 and time 0.4, the size after 0.1 s is 1.45. A pop time of zero gives size 1
    // at once.
    const float size = m_alertPopScale + (1.0f - m_alertPopScale) * pop;
    alert->sceneObject()->transform()->SetLocalScale({size, size, 1.0f});
    // Activated last, once position and scale are set, so it does not appear at its former place.
    if (!alert->sceneObject()->activeSelf()) alert->sceneObject()->SetActive(true);
}

DefenderIntents::Intent DefenderIntents::markedIntent(const Enemy* enemy) const {
    for (int i = 0; i < m_markCount; ++i)
        if (m_marks[i].enemy == enemy) return m_marks[i].intent;
    return Intent::None;
}

// Appends without clearing out, so the caller empties it when reusing the vector.
void DefenderIntents::MarkQuadCentres(const Enemy* enemy, std::vector<Vector3>& out) const {
    for (int i = 0; i < m_markCount; ++i) {
        if (m_marks[i].enemy != enemy) continue;
        for (int q = m_marks[i].firstQuad; q < m_marks[i].firstQuad + m_marks[i].quadCount; ++q) {
            const auto v = static_cast<size_t>(q * 4);
            const auto& vs = m_mesh->vertices;
            out.push_back((vs[v] + vs[v + 1] + vs[v + 2] + vs[v + 3]) * 0.25f);
        }
    }
}

// The first quad speaks for the whole mark, because MarkEnemy draws each mark in a single colour.
engine::Color DefenderIntents::markColor(const Enemy* enemy) const {
    for (int i = 0; i < m_markCount; ++i)
        if (m_marks[i].enemy == enemy && m_marks[i].quadCount > 0) return m_mesh->colors[static_cast<size_t>(m_marks[i].firstQuad * 4)];
    return {1, 1, 1, 0};
}

// atEdge is written only when an alert is found; otherwise the caller's value stays untouched.
const engine::RectTransform* DefenderIntents::alertFor(const Enemy* enemy, bool* atEdge) const {
    for (size_t i = 0; i < m_alerts.size() && i < static_cast<size_t>(MAX_MARKED); ++i)
        if (m_alertState[i].enemy == enemy && m_alerts[i] && m_alerts[i]->sceneObject()->activeSelf()) {
            if (atEdge) *atEdge = m_alertState[i].atEdge;
            return m_alerts[i].get();
        }
    return nullptr;
}
