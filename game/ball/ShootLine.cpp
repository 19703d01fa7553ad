/*
 * Samples the flight of a kick at equal time steps and feeds the points to two line renderers.
 * SetShow starts or stops this: while m_isShow is set, OnAfterUpdate calls UpdateNodes each frame,
 * which takes the velocity from the attackers, tests each segment for a contact, and passes the
 * finished path to both lines. The path length m_lineWidthX is summed on the way and then sets the
 * texture tiling, so the points must be complete before the materials are written.
 */
#include "game/ball/ShootLine.h"

#include "engine/core/Clock.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "game/ball/PlayContext.h"

using engine::Vector3;

void ShootLine::OnCreate() {
    m_bounceMask = engine::LayerMask::GetMask({"Field", "Wall", "Goal", "GoalNet"});
    // The extra point is the start: 10 steps need room for 11 points.
    const int maxPoints = m_lineCountMax > 0 ? m_lineCountMax + 1 : 1;
    m_positions.reserve(static_cast<size_t>(maxPoints));
    // What showing the line writes is made now: room for the longest path and each line's own
    // material copy with every property it sets, so aiming during play allocates nothing.
    for (engine::LineRenderer* line : {m_frontLine.get(), m_backLine.get()}) {
        if (!line) continue;
        line->SetPositionCount(maxPoints);
        // Back to zero points, so nothing is drawn from the enlarged list.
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
    m_isShow = isShow;
    // The renderers stay off until the task has computed a path, so a path from an earlier aim
    // does not flash up.
    if (isShow) StartTask(Co_Show());
    else SetRenderersEnabled(false);
}

void ShootLine::SetRenderersEnabled(bool enabled) {
    if (engine::LineRenderer* line = m_frontLine.get()) line->SetEnabled(enabled);
    if (engine::LineRenderer* line = m_backLine.get()) line->SetEnabled(enabled);
}

engine::FrameTask ShootLine::Co_Show() {
    UpdateNodes();
    co_await engine::NextFrame{};
    // Reads m_isShow after the wait rather than assuming true: a line hidden in the meantime stays
    // hidden.
    SetRenderersEnabled(m_isShow);
}

Vector3 ShootLine::CalcMovedPos(Vector3 velocity, float time) const {
    AttackingSide* pm = AttackingSide::Current();
    const Vector3 g = pm ? pm->GetGravity() : AttackingSide::GetDefaultGravity();
    // With v = (0,0,10), g = (0,-2,0) and time 0.5 this is (0,0,5) + (0,-0.25,0) = (0,-0.25,5).
    return velocity * time + g * (0.5f * time * time);
}

void ShootLine::UpdateNodes() {
    // Returning here leaves the previous points and material values untouched.
    if (m_lineCountMax < 2) return;
    AttackingSide* pm = AttackingSide::Current();
    const Vector3 v = pm ? pm->CalcVelocity() : Vector3::Zero();
    m_positions.clear();
    m_lineWidthX = 0.0f;
    const Vector3 origin = transform()->position();
    m_positions.push_back(origin);
    Vector3 prev = origin;
    const float total = m_lineLength * static_cast<float>(m_lineCountMax);
    for (int i = 1; i <= m_lineCountMax; ++i) {
        // Time counts from the start point, not from the previous one: with 10 steps of 0.1, total
        // is 1 and i = 3 gives 0.3.
        const float t = total * (static_cast<float>(i) / static_cast<float>(m_lineCountMax));
        Vector3 p = origin + CalcMovedPos(v, t);
        // p serves as both target and result. The target is passed by value, so this works, and
        // without a contact p keeps its sampled position.
        const bool touched = FirstContact(prev, p, p);
        m_positions.push_back(p);
        // Measured after the sweep, so a segment cut short by a contact counts only up to that
        // contact.
        m_lineWidthX += Vector3::Distance(prev, p);
        prev = p;
        if (touched || p.y < 0.0f) break;  // the first contact, or the first point under the ground
    }
    m_lineWidthY = m_lineWidth;
    SetLinePositions(m_positions, m_frontLine.get());
    SetLinePositions(m_positions, m_backLine.get());
    m_scrollTime += m_scrollSpeed * engine::Time::FrameTime();
    for (engine::LineRenderer* line : {m_frontLine.get(), m_backLine.get()}) {
        if (!line) continue;
        if (engine::Material* material = line->material()) {
            material->SetTextureOffset("_MainTex", {-m_scrollTime, 0.0f});
            // One texture repeat covers 4 world units, so a path 10 units long gets 2.5 repeats
            // and the dashes keep their size as the path changes.
            material->SetTextureScale("_MainTex", {m_lineWidthX * 0.25f, 1.0f});
        }
    }
}

bool ShootLine::FirstContact(Vector3 from, Vector3 to, Vector3& centre) const {
    if (m_hitRadius <= 0.0f) return false;
    const Vector3 step = to - from;
    const float length = step.Magnitude();
    // A step this short has no usable direction, and dividing by its length could give invalid
    // numbers.
    if (length <= 1e-5f) return false;
    const Vector3 dir = step / length;
    engine::RaycastHit hit;
    if (!engine::Physics::SphereCast(from, m_hitRadius, dir, hit, length, m_bounceMask)) return false;
    // The hit distance is how far the centre travelled, not where the surface lies: from z = 0
    // along +z with distance 1.5, the centre ends at z = 1.5 and the surface is up to m_hitRadius
    // further on.
    centre = from + dir * hit.distance;
    return true;
}

void ShootLine::SetLinePositions(const std::vector<Vector3>& positions, engine::LineRenderer* line) {
    if (!line) return;
    line->SetPositionCount(static_cast<int>(positions.size()));
    for (size_t i = 0; i < positions.size(); ++i) line->SetPosition(static_cast<int>(i), positions[i]);
    line->m_startWidth = m_lineWidth;
    // A width of 0.3 and a scale of 0.1 taper the line to 0.03 at its far end.
    line->m_endWidth = m_lineWidth * m_scale;
    if (engine::Material* material = line->material()) {
        material->SetFloat("_WidthX", m_lineWidthX);
        material->SetFloat("_WidthY", m_lineWidthY);
        material->SetFloat("_ScrollTime", m_scrollTime);
        material->SetFloat("_Interval", m_interval);
    }
}

void ShootLine::Reflect(engine::TypeBuilder<ShootLine>& t) {
    // Only this field is registered with bounds, as it sets how many points are reserved and
    // swept.
    t.Field("m_lineCountMax", &ShootLine::m_lineCountMax, 0, MAX_LINE_COUNT)
        .Field("m_lineLength", &ShootLine::m_lineLength)
        .Field("m_frontLine", &ShootLine::m_frontLine)
        .Field("m_backLine", &ShootLine::m_backLine)
        .Field("m_time", &ShootLine::m_time)
        .Field("m_scrollSpeed", &ShootLine::m_scrollSpeed)
        .Field("m_interval", &ShootLine::m_interval)
        .Field("m_lineWidth", &ShootLine::m_lineWidth)
        .Field("m_scale", &ShootLine::m_scale)
        .Field("m_hitRadius", &ShootLine::m_hitRadius);
}
