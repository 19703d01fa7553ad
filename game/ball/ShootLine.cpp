/*
 * Predicts the flight of a kick at the current aim and draws it as a front and a back line. While
 * shown, the path is rebuilt after each update: points are sampled from velocity and gravity until
 * a sphere sweep touches something or the path goes below the ground. The same points then serve
 * the marks, giving the receiver, the landing spot and whether a standing defender is in the way,
 * which also recolours the lines. Velocity, gravity and receiver come from the registered
 * attacking side.
 */
#include "game/ball/ShootLine.h"

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "game/ball/AimMarks.h"
#include "game/ball/BallHolder.h"
#include "game/ball/PlayContext.h"
#include "engine/scene/TypeRegistry.h"

using engine::Vector3;

namespace {
constexpr float GROUND_CONTACT = 0.05f;   // a contact this close above the ball's resting height is the ground
}

ShootLine::ShootLine() = default;
ShootLine::~ShootLine() = default;

void ShootLine::OnCreate() {
    // These layers end the path. Defenders have a mask of their own, since meeting one colours the
    // line but does not cut it short.
    m_bounceMask = engine::LayerMask::GetMask({"Field", "Wall", "Goal", "GoalNet"});
    m_enemyMask = engine::LayerMask::GetMask({"Enemy"});
    m_enemyHits.reserve(16);
    int c = 0;
    for (engine::LineRenderer* line : {m_frontLine.get(), m_backLine.get()}) {
        // The order is front start, front end, back start, back end, and SetBlocked() reads it
        // back the same way. A missing line still fills its two slots.
        m_lineColors[c++] = line ? line->m_startColor : engine::Color::White();
        m_lineColors[c++] = line ? line->m_endColor : engine::Color::White();
    }
    // One more than the segment count, for the starting point: 20 segments need 21 points.
    const int maxPoints = m_lineCountMax > 0 ? m_lineCountMax + 1 : 1;
    m_positions.reserve(static_cast<size_t>(maxPoints));
    // What showing the line writes is made now: room for the longest path and each line's own
    // material copy with every property it sets, so aiming during play allocates nothing.
    for (engine::LineRenderer* line : {m_frontLine.get(), m_backLine.get()}) {
        if (!line) continue;
        line->SetPositionCount(maxPoints);
        line->SetPositionCount(0);
        if (engine::Material* material = line->material()) {
            material->SetTextureOffset("_MainTex", {0.0f, 0.0f});
            material->SetTextureScale("_MainTex", {1.0f, 1.0f});
            material->SetFloat("_WidthX", m_lineWidthX);
            material->SetFloat("_WidthY", m_lineWidthY);
            material->SetFloat("_ScrollTime", m_scrollTime);
            material->SetFloat("_Interval", m_interval);
        }
    }
    SetShow(false);
}

void ShootLine::OnAfterUpdate() {
    if (m_isShow) UpdateNodes();
}

void ShootLine::SetShow(bool isShow) {
    // Set before the task starts, because Co_Show() reads it again a frame later.
    m_isShow = isShow;
    if (isShow) StartTask(Co_Show());
    else {
        SetRenderersEnabled(false);
        if (AimMarks* marks = m_marks.get()) marks->Hide();
        m_receiver = nullptr;
    }
}

void ShootLine::SetRenderersEnabled(bool enabled) {
    if (engine::LineRenderer* line = m_frontLine.get()) line->SetEnabled(enabled);
    if (engine::LineRenderer* line = m_backLine.get()) line->SetEnabled(enabled);
}

engine::FrameTask ShootLine::Co_Show() {
    // The path is computed before the renderers go on, so no outdated line is seen.
    UpdateNodes();
    co_await engine::NextFrame{};
    // Uses the flag rather than true: if the line was hidden during the wait, it stays hidden.
    SetRenderersEnabled(m_isShow);
}

Vector3 ShootLine::CalcMovedPos(Vector3 velocity, float time) const {
    AttackingSide* pm = AttackingSide::Current();
    const Vector3 g = pm ? pm->GetGravity() : AttackingSide::GetDefaultGravity();
    // Velocity (0,4,10) under gravity (0,-2,0) gives an offset of (0,3,10) after one second.
    return velocity * time + g * (0.5f * time * time);
}

void ShootLine::UpdateNodes() {
    if (m_lineCountMax < 2) return;
    AttackingSide* pm = AttackingSide::Current();
    const Vector3 v = pm ? pm->CalcVelocity() : Vector3::Zero();
    m_positions.clear();
    // Despite its name this sums the length of the path, which sets the texture tiling below.
    m_lineWidthX = 0.0f;
    const Vector3 origin = transform()->position();
    m_positions.push_back(origin);
    Vector3 prev = origin;
    // m_lineLength is flight time per segment, not distance: 0.1 with 20 segments covers 2
    // seconds, and point 5 lies at 0.5 seconds.
    const float total = m_lineLength * static_cast<float>(m_lineCountMax);
    bool endsOnGround = false;
    for (int i = 1; i <= m_lineCountMax; ++i) {
        const float t = total * (static_cast<float>(i) / static_cast<float>(m_lineCountMax));
        Vector3 p = origin + CalcMovedPos(v, t);
        // On a contact p is replaced by the ball's centre there; otherwise it keeps the sampled
        // position.
        const bool touched = FirstContact(prev, p, p);
        m_positions.push_back(p);
        m_lineWidthX += Vector3::Distance(prev, p);
        prev = p;
        // The first contact, or the first point under the ground, ends the path.
        if (touched || p.y < 0.0f) {
            // With a radius of 0.1, an end at height 0.15 or lower counts as ground; a wall
            // touched higher up gives no landing.
            endsOnGround = p.y <= m_hitRadius + GROUND_CONTACT;
            break;
        }
    }
    m_lineWidthY = m_lineWidth;
    SetLinePositions(m_positions, m_frontLine.get());
    SetLinePositions(m_positions, m_backLine.get());
    UpdateMarks(v, endsOnGround);
    m_scrollTime += m_scrollSpeed * engine::Time::FrameTime();
    for (engine::LineRenderer* line : {m_frontLine.get(), m_backLine.get()}) {
        if (!line) continue;
        if (engine::Material* material = line->material()) {
            material->SetTextureOffset("_MainTex", {-m_scrollTime, 0.0f});
            // The tiling grows with the path, so the pattern keeps its size: 8 units show it
            // twice.
            material->SetTextureScale("_MainTex", {m_lineWidthX * 0.25f, 1.0f});
        }
    }
}

// Sweeps the ball along one segment. The centre is written only when true is returned, and a
// radius of zero or less turns contacts off.
bool ShootLine::FirstContact(Vector3 from, Vector3 to, Vector3& centre) const {
    if (m_hitRadius <= 0.0f) return false;
    const Vector3 step = to - from;
    const float length = step.Magnitude();
    if (length <= 1e-5f) return false;
    const Vector3 dir = step / length;
    engine::RaycastHit hit;
    if (!engine::Physics::SphereCast(from, m_hitRadius, dir, hit, length, m_bounceMask)) return false;
    centre = from + dir * hit.distance;
    return true;
}

void ShootLine::UpdateMarks(Vector3 velocity, bool endsOnGround) {
    AttackingSide* side = AttackingSide::Current();
    BallHolder* receiver = side ? side->ReceiverFor(velocity) : nullptr;
    m_receiver = receiver;
    // The path up to where the receiver runs to meet it (the point nearest him, seen from above;
    // the height does not matter to a receive); the whole path without a receiver.
    const size_t last = m_positions.size() - 1;
    const size_t reach = receiver ? NearestPoint(receiver->transform()->position()) : last;
    // Must come before the marks are shown, as they are given m_blocked.
    SetBlocked(MeetsDefender(reach));
    m_hasLanding = endsOnGround && last > 0;
    if (m_hasLanding) {
        // Where the ball's centre comes down to its resting height, between the last two points.
        const Vector3 a = m_positions[last - 1], b = m_positions[last];
        // Falling from 0.5 to 0.1 with a radius of 0.2 gives s = 0.3 / 0.4 = 0.75. A segment that
        // does not fall uses its end point.
        const float s = a.y > b.y ? engine::Clamp01((a.y - m_hitRadius) / (a.y - b.y)) : 1.0f;
        m_landing = Vector3::Lerp(a, b, s);
    }
    if (AimMarks* marks = m_marks.get())
        marks->Show(receiver ? receiver->transform() : nullptr, m_hasLanding ? &m_landing : nullptr, m_blocked);
}

size_t ShootLine::NearestPoint(Vector3 pos) const {
    size_t best = 0;
    float bestDist = -1.0f;
    for (size_t i = 0; i < m_positions.size(); ++i) {
        Vector3 d = m_positions[i] - pos;
        d.y = 0.0f;
        const float dist = d.SqrMagnitude();
        // A negative bestDist means nothing is chosen yet. On equal distances the earlier point
        // wins.
        if (bestDist < 0.0f || dist < bestDist) {
            best = i;
            bestDist = dist;
        }
    }
    return best;
}

bool ShootLine::MeetsDefender(size_t segments) {
    const float radius = m_hitRadius > 0.0f ? m_hitRadius : 0.1f;
    // A reach of 3 tests the segments 0-1, 1-2 and 2-3; a reach of 0 tests none, so the path is
    // not blocked.
    for (size_t i = 0; i < segments && i + 1 < m_positions.size(); ++i) {
        const Vector3 step = m_positions[i + 1] - m_positions[i];
        const float length = step.Magnitude();
        if (length <= 1e-5f) continue;
        engine::Physics::SphereCastAll(m_positions[i], radius, step / length, length, m_enemyMask, m_enemyHits);
        for (const engine::RaycastHit& hit : m_enemyHits)
            if (BallHolder::StandingDefender(hit.object)) return true;
    }
    return false;
}

void ShootLine::SetBlocked(bool blocked) {
    if (blocked == m_blocked) return;
    m_blocked = blocked;
    int c = 0;
    for (engine::LineRenderer* line : {m_frontLine.get(), m_backLine.get()}) {
        // Both colours are read before the null check, so the index moves on past a missing line.
        const engine::Color start = m_lineColors[c++], end = m_lineColors[c++];
        if (!line) continue;
        // Only the hue changes; each end keeps its own alpha, and with it any fade along the line.
        line->m_startColor = blocked ? engine::Color{m_blockedColor.r, m_blockedColor.g, m_blockedColor.b, start.a} : start;
        line->m_endColor = blocked ? engine::Color{m_blockedColor.r, m_blockedColor.g, m_blockedColor.b, end.a} : end;
    }
}

void ShootLine::SetLinePositions(const std::vector<Vector3>& positions, engine::LineRenderer* line) {
    if (!line) return;
    line->SetPositionCount(static_cast<int>(positions.size()));
    for (size_t i = 0; i < positions.size(); ++i) line->SetPosition(static_cast<int>(i), positions[i]);
    line->m_startWidth = m_lineWidth;
    // A width of 0.2 with a scale of 0.5 tapers to 0.1 at the far end.
    line->m_endWidth = m_lineWidth * m_scale;
    if (engine::Material* material = line->material()) {
        material->SetFloat("_WidthX", m_lineWidthX);
        material->SetFloat("_WidthY", m_lineWidthY);
        material->SetFloat("_ScrollTime", m_scrollTime);
        material->SetFloat("_Interval", m_interval);
    }
}

void ShootLine::Reflect(engine::TypeBuilder<ShootLine>& t) {
    t.Field("m_lineCountMax", &ShootLine::m_lineCountMax, 0, MAX_LINE_COUNT)
        .Field("m_lineLength", &ShootLine::m_lineLength)
        .Field("m_frontLine", &ShootLine::m_frontLine)
        .Field("m_backLine", &ShootLine::m_backLine)
        .Field("m_time", &ShootLine::m_time)
        .Field("m_scrollSpeed", &ShootLine::m_scrollSpeed)
        .Field("m_interval", &ShootLine::m_interval)
        .Field("m_lineWidth", &ShootLine::m_lineWidth)
        .Field("m_scale", &ShootLine::m_scale)
        .Field("m_hitRadius", &ShootLine::m_hitRadius)
        .Field("m_marks", &ShootLine::m_marks)
        .Field("m_blockedColor", &ShootLine::m_blockedColor);
}
