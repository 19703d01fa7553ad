// The goal net build: two-sided triangles from corner markers, in the net root's frame, reusing
// existing mesh objects.
#include <gtest/gtest.h>

#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "game/ball/Nets.h"
#include "tests/support/EngineFixture.h"

namespace strike::test {
namespace {

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

constexpr float TOL = 1e-4f;

class NetsTest : public EngineFixture {
protected:
    NetsTest() { engine::LayerMask::SetLayerName(10, "Goal"); }

    /// Goal (scale 2, 1, 4 at x = 10) > NetRoot (turned 90° about y, at (10, 0, 2)) > triangles.
    void MakeGoal() {
        m_goal = SceneObject::Create("Goal");
        m_goal->transform()->SetPosition({10, 0, 0});
        m_goal->transform()->SetLocalScale({2, 1, 4});
        m_root = SceneObject::Create("NetRoot");
        m_root->SetActive(false);
        m_root->transform()->SetParent(m_goal->transform(), false);
        m_root->transform()->SetPosition({10, 0, 2});
        m_root->transform()->SetRotation(engine::Quaternion::AngleAxis(90, Vector3::Up()));
    }

    /// A triangle under the root with nodes at world points; mesh objects go under `parent`.
    NetData* AddTriangle(const std::string& name, std::initializer_list<Vector3> corners, SceneObject* parent) {
        SceneObject* tri = SceneObject::Create(name);
        tri->transform()->SetParent(m_root->transform(), false);
        NetData* net = tri->AddComponent<NetData>();
        net->m_objectParent = parent->transform();
        net->m_material = "";
        int i = 0;
        for (Vector3 c : corners) {
            SceneObject* n = SceneObject::Create("Node" + std::to_string(i));
            n->transform()->SetParent(tri->transform(), false);
            n->transform()->SetPosition(c);
            Node* node = n->AddComponent<Node>();
            node->m_uv = {float(i), float(i) * 0.5f};
            net->m_nodes.emplace_back(node);
            ++i;
        }
        return net;
    }

    SceneObject* m_goal = nullptr;
    SceneObject* m_root = nullptr;
};

TEST_F(NetsTest, BuildsFrontAndBackFacesInTheRootFrame) {
    MakeGoal();
    SceneObject* parent = SceneObject::Create("Meshes");
    const Vector3 c0{10, 0, 2}, c1{10, 2, 2}, c2{12, 0, 2};
    NetData* net = AddTriangle("Tri", {c0, c1, c2}, parent);
    m_root->AddComponent<Nets>();
    m_root->SetActive(true);  // creation builds the net

    SceneObject* front = net->GetNetObject(0);
    SceneObject* back = net->GetNetObject(1);
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(front->name(), "Object_00");
    EXPECT_EQ(back->name(), "Object_01");
    EXPECT_EQ(front->layer(), engine::LayerMask::NameToLayer("Goal"));
    EXPECT_EQ(front->transform()->parent(), parent->transform());

    const engine::Mesh& fm = *front->GetComponent<engine::MeshFilter>()->m_mesh;
    const engine::Mesh& bm = *back->GetComponent<engine::MeshFilter>()->m_mesh;
    EXPECT_EQ(fm.triangles, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(bm.triangles, (std::vector<uint32_t>{2, 1, 0}));
    // In the root's frame (inverse of its 90° turn, relative to its position), divided by the
    // goal's scale: c2 - root = (2, 0, 0) → turned back to (0, 0, 2) → / (2, 1, 4) = (0, 0, 0.5).
    ASSERT_EQ(fm.vertices.size(), 3u);
    EXPECT_TRUE(engine::Approximately(fm.vertices[0], {0, 0, 0}, TOL));
    EXPECT_TRUE(engine::Approximately(fm.vertices[1], {0, 2, 0}, TOL));
    EXPECT_TRUE(engine::Approximately(fm.vertices[2], {0, 0, 0.5f}, TOL));
    // Normals from the world corners: cross(up, +x) = -z in this left-handed frame.
    const Vector3 n = Vector3::Cross((c1 - c0).Normalized(), (c2 - c0).Normalized()).Normalized();
    ASSERT_EQ(fm.normals.size(), 3u);
    ASSERT_EQ(bm.normals.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(engine::Approximately(fm.normals[size_t(i)], n, TOL));
        EXPECT_TRUE(engine::Approximately(bm.normals[size_t(i)], -n, TOL));
    }
    EXPECT_EQ(fm.uv, (std::vector<Vector2>{{0, 0}, {1, 0.5f}, {2, 1}}));
    EXPECT_NE(front->GetComponent<engine::MeshRenderer>(), nullptr);
}

TEST_F(NetsTest, ReusesExistingMeshObjectsAndSkipsShortTriangles) {
    MakeGoal();
    SceneObject* parent = SceneObject::Create("Meshes");
    SceneObject* existing = SceneObject::Create("Object_00");
    existing->transform()->SetParent(parent->transform(), false);
    auto* filter = existing->AddComponent<engine::MeshFilter>();
    auto* renderer = existing->AddComponent<engine::MeshRenderer>();

    SceneObject* shortParent = SceneObject::Create("ShortMeshes");
    AddTriangle("TwoNodes", {{10, 0, 2}, {10, 1, 2}}, shortParent);
    NetData* five = AddTriangle("FiveNodes", {{10, 0, 2}, {10, 1, 2}, {11, 0, 2}, {50, 50, 50}, {60, 60, 60}}, parent);
    m_root->AddComponent<Nets>();
    m_root->SetActive(true);

    EXPECT_EQ(shortParent->transform()->childCount(), 0);
    EXPECT_EQ(parent->transform()->childCount(), 2);  // the reused Object_00 and a new Object_01
    EXPECT_EQ(five->GetNetObject(0), existing);
    EXPECT_EQ(existing->GetComponent<engine::MeshFilter>(), filter);
    EXPECT_EQ(existing->GetComponent<engine::MeshRenderer>(), renderer);
    ASSERT_NE(filter->m_mesh, nullptr);
    EXPECT_EQ(filter->m_mesh->vertices.size(), 3u);  // only the first three nodes
    EXPECT_EQ(existing->layer(), 0);                 // a reused object keeps its layer
}

}  // namespace
}  // namespace strike::test
