/*
 * Turns world-space requests into local values: the world setters convert through the parent and
 * end in the local setters, which mark the cached matrix stale. World position is read from that
 * matrix, while world rotation and scale are composed by walking up the parents and do not touch
 * the cache. Re-parenting captures the world pose before the link changes and solves for local
 * values after it. Parent and child links are raw pointers that must change together, which
 * SetParent and Detach see to.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace engine {

void Transform::MarkDirty() {
    // A stale transform always has stale descendants: reading a child rebuilds its parent
    // first, so no child is ever fresh below a stale parent.
    if (m_dirty) return;
    m_dirty = true;
    for (Transform* c : m_children) c->MarkDirty();
}

void Transform::SetLocalPosition(Vector3 p) {
    m_localPosition = p;
    MarkDirty();
}

void Transform::SetLocalRotation(Quaternion q) {
    // Normalized on each store, so rounding from repeated Rotate calls does not build up into a
    // scaling rotation.
    m_localRotation = q.Normalized();
    MarkDirty();
}

void Transform::SetLocalScale(Vector3 s) {
    m_localScale = s;
    MarkDirty();
}

void Transform::SetLocalPose(Vector3 position, Quaternion rotation) {
    m_localPosition = position;
    m_localRotation = rotation.Normalized();
    MarkDirty();
}

// The parent's matrix goes on the left, so a point passes through the local matrix first. The
// recursion refreshes every stale ancestor before this flag is cleared, which is what lets
// MarkDirty stop at a stale transform. The reference is to the cache, so its contents change with
// a later rebuild.
const Matrix4x4& Transform::localToWorldMatrix() const {
    if (m_dirty) {
        Matrix4x4 local = Matrix4x4::TRS(m_localPosition, m_localRotation, m_localScale);
        m_localToWorld = m_parent ? m_parent->localToWorldMatrix() * local : local;
        m_dirty = false;
    }
    return m_localToWorld;
}

Vector3 Transform::position() const {
    const Matrix4x4& m = localToWorldMatrix();
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

// With an unrotated parent at x = 10 and scale 2, a world x of 14 is stored as local x = 2.
void Transform::SetPosition(Vector3 p) { SetLocalPosition(m_parent ? m_parent->InverseTransformPoint(p) : p); }

Quaternion Transform::rotation() const {
    Quaternion q = m_localRotation;
    // Each ancestor multiplies on the left: local L under P under R becomes P * L, then R * P * L.
    for (const Transform* t = m_parent; t; t = t->m_parent) q = t->m_localRotation * q;
    return q;
}

void Transform::SetRotation(Quaternion q) {
    // Solves parent * local = q for local.
    SetLocalRotation(m_parent ? m_parent->rotation().Inverse() * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::lossyScale() const {
    Vector3 s = m_localScale;
    for (const Transform* t = m_parent; t; t = t->m_parent) s = Vector3::Scale(s, t->m_localScale);
    return s;
}

void Transform::SetForward(Vector3 dir) {
    // Compares squared lengths, which saves a square root; too short a vector gives no direction
    // to turn to.
    if (dir.SqrMagnitude() < EPSILON * EPSILON) return;
    SetRotation(Quaternion::LookRotation(dir, Vector3::Up()));
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const { return localToWorldMatrix().Inverse().MultiplyPoint3x4(p); }

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    Vector3 d = target - position();
    // A target at the transform's own position leaves the rotation as it is.
    if (d.SqrMagnitude() < EPSILON * EPSILON) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

void Transform::Rotate(Vector3 eulerDeg, Space space) {
    Quaternion q = Quaternion::Euler(eulerDeg);
    // Multiplying on the right turns about the object's own axes and needs no parent walk; on the
    // left, in the other branch, it turns about the world axes.
    if (space == Space::Self) SetLocalRotation(m_localRotation * q);
    else SetRotation(q * rotation());
}

void Transform::Rotate(Vector3 axis, float angleDeg, Space space) {
    Quaternion q = Quaternion::AngleAxis(angleDeg, axis);
    if (space == Space::Self) SetLocalRotation(m_localRotation * q);
    else SetRotation(q * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angleDeg) {
    Quaternion q = Quaternion::AngleAxis(angleDeg, axis);
    Vector3 p = position();
    // Turns the offset from the pivot: p = (3,0,0) about (1,0,0) by 180 degrees around y has
    // offset (2,0,0), which becomes (-2,0,0), so the object lands at (-1,0,0).
    SetPosition(point + q * (p - point));
    SetRotation(q * rotation());
}

void Transform::Translate(Vector3 v, Space space) {
    // TransformDirection rotates without scaling, so v is a distance in world units even under a
    // scaled parent.
    SetPosition(position() + (space == Space::Self ? TransformDirection(v) : v));
}

// Keeps the order of the remaining siblings. It does not mark the matrix stale; the caller has to
// do that once the new parent is set.
void Transform::Detach() {
    if (!m_parent) return;
    auto& siblings = m_parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_parent = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == m_parent || newParent == this) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
    // Read before Detach, since all three depend on the old parent chain.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    Detach();
    m_parent = newParent;
    if (newParent) {
        auto& siblings = newParent->m_children;
        // Growing keeps room for a few more, so a parent that gains and loses a child over and
        // over (a holder of the ball) reallocates at most once.
        if (siblings.size() == siblings.capacity()) siblings.reserve(siblings.size() * 2 + CHILD_ROOM);
        siblings.push_back(this);
    }
    if (worldPositionStays) {
        if (newParent) {
            m_localPosition = newParent->InverseTransformPoint(worldPos);
            m_localRotation = (newParent->rotation().Inverse() * worldRot).Normalized();
            // Divides out the parent's scale: world scale 2 under a parent of 4 gives 0.5. An axis
            // the parent flattens to 0 gets 0 instead of a division by zero.
            Vector3 ps = newParent->lossyScale();
            m_localScale = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                            ps.z != 0 ? worldScale.z / ps.z : 0};
        } else {
            m_localPosition = worldPos;
            m_localRotation = worldRot;
            m_localScale = worldScale;
        }
    }
    m_dirty = false;  // force the walk below
    MarkDirty();
    // Called last, when links, local values and stale flags are already final.
    m_object->OnParentChanged();
}

int Transform::GetSiblingIndex() const {
    if (!m_parent) return 0;
    auto& s = m_parent->m_children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!m_parent) return;
    auto& s = m_parent->m_children;
    // An index that clamps to the current place returns here, so no hierarchy change is reported.
    if (GetSiblingIndex() == ClampInt(index, 0, static_cast<int>(s.size()) - 1)) return;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // The list is one shorter now, so its size is a valid insert position. With three children,
    // index 9 clamps to 2 and the object goes last.
    index = ClampInt(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
    m_object->engine().NoteHierarchyChanged();  // layouts follow the order of children
}

// Takes the first child that matches at each level and does not go back to try a later one of the
// same name. An empty path gives this transform, and a trailing "/" is ignored.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        Transform* next = nullptr;
        for (Transform* c : current->m_children)
            if (c->m_object->name() == name) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(current);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return const_cast<Transform*>(t);
}

// Counts a transform as a child of itself. SetParent relies on this walk to refuse a parent from
// its own subtree.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == ancestor) return true;
    return false;
}

}  // namespace engine
