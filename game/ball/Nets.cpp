/*
 * Builds the visible net from corner markers when the net root is created. The root collects the
 * triangles below it, asks each for its corners, texture coordinates and normal, moves the corners
 * into the frame the meshes use, and makes a front and a back mesh from them. The meshes are a
 * snapshot: markers moved later show only after another Create().
 */
#include "game/ball/Nets.h"

#include <cstdio>
#include <memory>

#include "engine/core/Layers.h"
#include "engine/core/Mesh.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/TypeRegistry.h"

using engine::Vector2;
using engine::Vector3;

namespace {
constexpr int CORNER_COUNT = 3;
}

// ---- Node ----

void Node::Apply() {
    if (m_applyTf) transform()->SetPosition(m_applyTf->position());
}

void Node::Reflect(engine::TypeBuilder<Node>& t) { t.Field("m_uv", &Node::m_uv).Field("m_applyTf", &Node::m_applyTf); }

// ---- NetData ----

std::vector<Vector3> NetData::vertices() const {
    std::vector<Vector3> out;
    if (m_nodes.size() < CORNER_COUNT) return out;
    for (int i = 0; i < CORNER_COUNT; ++i) {
        const Node* node = m_nodes[static_cast<size_t>(i)].get();
        // One unset marker voids the whole triangle, so callers get three corners or none and
        // never a partial list.
        if (!node) return {};
        out.push_back(node->transform()->position());
    }
    return out;
}

std::vector<Vector3> NetData::normals() const {
    const std::vector<Vector3> v = vertices();
    if (v.size() < CORNER_COUNT) return {};
    // Corners (0,0,0), (1,0,0), (0,1,0) give the normal (0,0,1); swapping the last two gives
    // (0,0,-1), so the order of the nodes decides which side is the front.
    const Vector3 n = Vector3::Cross((v[1] - v[0]).Normalized(), (v[2] - v[0]).Normalized()).Normalized();
    return {n, n, n};
}

std::vector<Vector2> NetData::uvs() const {
    std::vector<Vector2> out;
    if (m_nodes.size() < CORNER_COUNT) return out;
    for (int i = 0; i < CORNER_COUNT; ++i) {
        const Node* node = m_nodes[static_cast<size_t>(i)].get();
        if (!node) return {};
        out.push_back(node->uv());
    }
    return out;
}

std::string NetData::NetObjectName(int index) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "Object_%02d", index);
    return buf;
}

engine::SceneObject* NetData::GetNetObject(int index) const {
    if (!m_objectParent) return nullptr;
    engine::Transform* child = m_objectParent->Find(NetObjectName(index));
    return child ? child->sceneObject() : nullptr;
}

void NetData::Clear() {
    if (!m_objectParent) return;
    // Copy the list first: destruction detaches children from the parent.
    std::vector<engine::Transform*> children = m_objectParent->children();
    for (engine::Transform* c : children) engine::SceneObject::Destroy(c->sceneObject());
}

void NetData::Reflect(engine::TypeBuilder<NetData>& t) {
    t.Field("m_material", &NetData::m_material)
        .Field("m_objectParent", &NetData::m_objectParent)
        .Field("m_nodes", &NetData::m_nodes);
}

// ---- Nets ----

void Nets::OnCreate() { Create(); }

void Nets::Create() {
    engine::Transform* root = transform();
    const engine::Transform* rootParent = root->parent();
    const Vector3 parentScale = rootParent ? rootParent->localScale() : Vector3::One();
    const engine::Quaternion inverseRotation = root->rotation().Inverse();
    const Vector3 rootPos = root->position();
    const int goalLayer = engine::LayerMask::NameToLayer("Goal");

    std::vector<NetData*> nets;
    sceneObject()->GetComponentsInChildren<NetData>(nets);
    for (NetData* net : nets) {
        std::vector<Vector3> verts = net->vertices();
        // A triangle without three corners is skipped, and mesh objects it already has stay as
        // they are.
        if (verts.size() < CORNER_COUNT) continue;
        for (Vector3& p : verts) {
            // World to local: take off the root's position, undo its rotation, then divide by the
            // parent's scale. With an unrotated root at (0,0,10) and a parent scale of 2, the
            // corner (4,2,10) becomes (4,2,0) and then (2,1,0). No component of that scale may be
            // zero.
            p = inverseRotation * (p - rootPos);
            p = {p.x / parentScale.x, p.y / parentScale.y, p.z / parentScale.z};
        }
        const std::vector<Vector2> uvs = net->uvs();
        const std::vector<Vector3> normals = net->normals();
        for (int face = 0; face < 2; ++face) {
            auto mesh = std::make_shared<engine::Mesh>();
            mesh->name = NetData::NetObjectName(face);
            mesh->vertices = verts;
            // The reversed order makes the second triangle face the other way; its normals are
            // negated below so that the lighting agrees with the side seen.
            mesh->triangles = face == 0 ? std::vector<uint32_t>{0, 1, 2} : std::vector<uint32_t>{2, 1, 0};
            if (!uvs.empty()) mesh->uv = uvs;
            if (!normals.empty()) {
                mesh->normals = normals;
                if (face == 1)
                    for (Vector3& n : mesh->normals) n = -n;
            }
            mesh->MarkChanged();

            engine::SceneObject* obj = net->GetNetObject(face);
            if (!obj) {
                obj = engine::SceneObject::Create(NetData::NetObjectName(face));
                obj->transform()->SetParent(net->parent(), false);
                // Only a new object gets the layer; a reused one keeps the layer it has.
                if (goalLayer >= 0) obj->SetLayer(goalLayer);
            }
            auto* filter = obj->GetComponent<engine::MeshFilter>();
            if (!filter) filter = obj->AddComponent<engine::MeshFilter>();
            // Each face gets a mesh of its own, which replaces whatever a reused filter held.
            filter->m_mesh = mesh;
            auto* renderer = obj->GetComponent<engine::MeshRenderer>();
            if (!renderer) renderer = obj->AddComponent<engine::MeshRenderer>();
            renderer->m_material = net->material();
            // An empty material name clears the renderer's material instead of trying to load one.
            renderer->SetSharedMaterial(net->material().empty() ? nullptr : engine::Material::Load(net->material()));
        }
    }
}

void Nets::Reflect(engine::TypeBuilder<Nets>& t) {
    t.Field("m_netMaterial", &Nets::m_netMaterial).Field("m_netObjList", &Nets::m_netObjList);
}
