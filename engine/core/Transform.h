// Transform: an object's local position, rotation and scale, its parent and its ordered children.
//
// World values are derived from the parent chain. The local-to-world matrix is cached and marked
// stale, with all descendants, whenever a local value or the parent changes; reads rebuild it on
// demand, so a frame that moves nothing recomputes nothing.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class SceneObject;

enum class Space : int { World = 0, Self = 1 };

class Transform : public Tracked {
public:
    /// Room for a few children is made now (at creation, with the object), so that handing a
    /// moving object such as a held ball to a new holder during play allocates nothing.
    explicit Transform(SceneObject* owner) : m_object(owner) { m_children.reserve(CHILD_ROOM); }
    static constexpr size_t CHILD_ROOM = 4;
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject* sceneObject() const { return m_object; }

    // Local pose, relative to the parent (world units, degrees).
    Vector3 localPosition() const { return m_localPosition; }
    void SetLocalPosition(Vector3 p);
    Quaternion localRotation() const { return m_localRotation; }
    void SetLocalRotation(Quaternion q);
    Vector3 localEulerAngles() const { return m_localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 deg) { SetLocalRotation(Quaternion::Euler(deg)); }
    Vector3 localScale() const { return m_localScale; }
    void SetLocalScale(Vector3 s);
    void SetLocalPose(Vector3 position, Quaternion rotation);

    // World pose.
    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 deg) { SetRotation(Quaternion::Euler(deg)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q);
    /// Product of the scales up the chain (exact without rotated, non-uniform parents).
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::Forward(); }
    Vector3 right() const { return rotation() * Vector3::Right(); }
    Vector3 up() const { return rotation() * Vector3::Up(); }
    /// Turns the transform so its forward is along dir (world); zero does nothing.
    void SetForward(Vector3 dir);

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return rotation().Inverse() * d; }
    Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }

    /// Turns forward toward a world point, keeping up as close to worldUp as possible.
    void LookAt(Vector3 target, Vector3 worldUp = Vector3::Up());
    /// Rotates by Euler degrees, about the local axes (Self) or the world axes (World).
    void Rotate(Vector3 eulerDeg, Space space = Space::Self);
    void Rotate(Vector3 axis, float angleDeg, Space space = Space::Self);
    /// Rotates position and orientation about a world axis through a world point.
    void RotateAround(Vector3 point, Vector3 axis, float angleDeg);
    void Translate(Vector3 v, Space space = Space::Self);

    // Hierarchy.
    Transform* parent() const { return m_parent; }
    /// Re-parents; keeps the world pose when worldPositionStays, else keeps the local values.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(m_children.size()); }
    Transform* GetChild(int i) const { return (i >= 0 && i < childCount()) ? m_children[static_cast<size_t>(i)] : nullptr; }
    const std::vector<Transform*>& children() const { return m_children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    /// Direct child by name, or a descendant by a "/"-separated path of names; nullptr if none.
    Transform* Find(std::string_view path) const;
    Transform* root() const;
    bool IsChildOf(const Transform* ancestor) const;

private:
    void MarkDirty();
    void Detach();

    SceneObject* m_object;
    Vector3 m_localPosition;
    Quaternion m_localRotation;
    Vector3 m_localScale{1, 1, 1};
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    mutable Matrix4x4 m_localToWorld;
    mutable bool m_dirty = true;

    friend class SceneObject;
    friend class Engine;
};

}  // namespace engine
