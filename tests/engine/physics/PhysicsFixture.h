// A test engine with a physics world and the project's layer names, plus helpers that place
// colliders.
#pragma once

#include <memory>
#include <string_view>

#include "engine/core/Layers.h"
#include "engine/core/Mesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneFile.h"
#include "tests/support/EngineFixture.h"

namespace strike::test {

class PhysicsFixture : public EngineFixture {
protected:
    PhysicsFixture() {
        // The settings carry the layer names that Place and Mask look up, so they load before a
        // test makes its first object. EXPECT lets construction go on after a failed load, with
        // the loader's message in the report.
        std::string error;
        EXPECT_TRUE(engine::ProjectSettings::Load(engine::SceneFiles::ContentPath("project.json"), error)) << error;
        engine::RegisterPhysicsTypes();
        m_world = std::make_unique<engine::PhysicsWorld>(*m_engine);
    }
    ~PhysicsFixture() override {
        // The world was built on the engine that the base class holds, so it goes first, while
        // that engine still exists.
        m_world.reset();
    }

    engine::SceneObject* Place(std::string_view name, engine::Vector3 position, std::string_view layer = "Default",
                               engine::Vector3 euler = {}, engine::Vector3 scale = {1, 1, 1}) {
        engine::SceneObject* o = m_engine->CreateObject(std::string(name));
        o->transform()->SetPosition(position);
        o->transform()->SetEulerAngles(euler);
        o->transform()->SetLocalScale(scale);
        o->SetLayer(engine::LayerMask::NameToLayer(layer));
        return o;
    }
    // Size is the full edge length, before scale: {2, 2, 2} at the origin puts the top face at y =
    // 1. The collider joins an object that already has its transform and layer.
    engine::BoxCollider* Box(std::string_view name, engine::Vector3 position, engine::Vector3 size,
                             std::string_view layer = "Default") {
        auto* b = Place(name, position, layer)->AddComponent<engine::BoxCollider>();
        b->m_size = size;
        return b;
    }
    engine::SphereCollider* Sphere(std::string_view name, engine::Vector3 position, float radius,
                                   std::string_view layer = "Default") {
        auto* s = Place(name, position, layer)->AddComponent<engine::SphereCollider>();
        s->m_radius = radius;
        return s;
    }
    /// One triangle in the y = 0 plane of its object, its front facing up.
    static engine::MeshPtr TriangleMesh() {
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->name = "triangle";
        // The order gives the front: (v1 - v0) x (v2 - v0) = (5, 0, 10) x (10, 0, 0) = (0, 100,
        // 0), which is +y. Swapping two vertices would turn the face down.
        mesh->vertices = {{-5, 0, -5}, {0, 0, 5}, {5, 0, -5}};
        mesh->triangles = {0, 1, 2};
        return mesh;
    }

    // Takes a single layer; a test that needs several passes the list to GetMask itself.
    static engine::LayerMask Mask(std::string_view layer) { return engine::LayerMask::GetMask({layer}); }

    std::unique_ptr<engine::PhysicsWorld> m_world;
};

/// Expects two vectors to agree within tol on every axis.
inline void ExpectNear(engine::Vector3 actual, engine::Vector3 expected, float tol, const char* what) {
    // EXPECT rather than ASSERT, so one run reports every axis that is off.
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
    EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

}  // namespace strike::test
