// The goal net: single triangles described in the pitch scene by three corner markers (Node),
// one NetData per triangle, built at creation of the net root (Nets) into a two-sided pair of
// triangle meshes: "Object_00" (front, indices 0 1 2) and "Object_01" (back, 2 1 0, normals
// negated), children of the triangle's m_objectParent on the layer "Goal". Existing children of
// those names are reused with their mesh filter and renderer. The build adds no collider.
//
// Vertices are stored in the net root's local frame divided by the root's parent's local scale;
// the normals come from the corners' world positions.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/Reflect.h"

/// One corner marker of a net triangle.
class Node : public engine::Component {
public:
    // Settings (scene file).
    engine::Vector2 m_uv;                    ///< texture coordinate of this corner
    engine::Ref<engine::Transform> m_applyTf;  ///< optional snap target

    engine::Vector2 uv() const { return m_uv; }
    /// Moves the marker to m_applyTf's world position when set (a scene-editing helper).
    void Apply();

    static void Reflect(engine::TypeBuilder<Node>& t);
};

/// One net triangle: its corner markers, material and the parent of its two mesh objects.
class NetData : public engine::Component {
public:
    static constexpr const char* OBJECT_NAME_FORMAT = "Object_%02d";

    // Settings (scene file).
    std::string m_material;  ///< material file name ("materials/NAME.json") of both meshes
    engine::Ref<engine::Transform> m_objectParent;
    std::vector<engine::Ref<Node>> m_nodes;  ///< the first three are used

    const std::string& material() const { return m_material; }
    engine::Transform* parent() const { return m_objectParent.get(); }

    /// World positions of corners 0, 1, 2; empty ("none") with fewer than 3 nodes.
    std::vector<engine::Vector3> vertices() const;
    /// Three copies of the face normal from the corners' world positions; empty without vertices.
    std::vector<engine::Vector3> normals() const;
    /// The uv of corners 0, 1, 2; empty with fewer than 3 nodes.
    std::vector<engine::Vector2> uvs() const;
    /// The child of m_objectParent named "Object_{index:00}", or nullptr.
    engine::SceneObject* GetNetObject(int index) const;
    /// Destroys every object below m_objectParent (a scene-editing helper).
    void Clear();
    /// "Object_00", "Object_01", ...
    static std::string NetObjectName(int index);

    static void Reflect(engine::TypeBuilder<NetData>& t);
};

/// The net root: builds every NetData of its hierarchy at creation.
class Nets : public engine::Component {
public:
    // Settings (scene file).
    std::string m_netMaterial;  ///< material file name; not read by the build
    std::vector<engine::Ref<engine::SceneObject>> m_netObjList;

    /// Builds the two faces of every triangle in the hierarchy, in hierarchy order.
    void Create();
    /// Does nothing.
    void Clear() {}

    void OnCreate() override;

    static void Reflect(engine::TypeBuilder<Nets>& t);
};
