// Materials, property blocks and material files.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/SceneFile.h"
#include "tests/engine/render/RenderFixture.h"
#include "tests/support/TempPath.h"

using namespace engine;

namespace strike::test {
namespace {

// Checks that a material's values resolve in layers: the shader's defaults lie under the
// material's own settings, and a renderer can add a property block or a private copy without
// touching the material it shares. The tests read values back through getters and compare
// pointers, drawing no frame, so a 64 by 64 fixture is enough. Later tests take the same materials
// from JSON, first through the loader and its cache, then through a scene document whose
// components name a mesh, a material or a colour.
class Materials : public RenderFixture {
protected:
    Materials() : RenderFixture(64, 64, false) {}
};

TEST_F(Materials, PropertyBlockAndInstanceChangesLeaveTheSharedMaterialAlone) {
    auto shared = std::make_shared<Material>(Shader::Find("Standard"));
    shared->SetColor("_Color", Color(0, 1, 0, 1));
    shared->SetFloat("_Alpha", 0.5f);
    MeshRenderer* r[2];
    // The reference to the pointer lets the loop fill the array itself; both renderers start on
    // the same material, so a leak from either would show in the other.
    for (auto*& x : r) {
        x = SceneObject::Create("R")->AddComponent<MeshRenderer>();
        x->SetSharedMaterial(shared);
    }
    MaterialPropertyBlock block;
    block.SetColor("_Color", Color(1, 0, 0, 1));
    block.SetTextureOffset("_MainTex", {0.5f, 0});
    r[0]->SetPropertyBlock(block);
    block.Clear();  // the renderer holds its own copy
    MaterialPropertyBlock readBack;
    r[0]->GetPropertyBlock(readBack);
    EXPECT_EQ(readBack.GetColor("_Color"), Color(1, 0, 0, 1));
    EXPECT_EQ(shared->GetColor("_Color"), Color(0, 1, 0, 1));
    EXPECT_EQ(shared->GetTextureOffset("_MainTex"), Vector2(0, 0));

    // material() copies once; changes to the copy touch neither the shared one nor the other renderer.
    Material* own = r[1]->material();
    EXPECT_EQ(own, r[1]->material());
    own->SetFloat("_Alpha", 0.1f);
    own->SetTextureScale("_MainTex", {3, 1});
    EXPECT_FLOAT_EQ(shared->GetFloat("_Alpha"), 0.5f);
    EXPECT_EQ(shared->GetTextureScale("_MainTex"), Vector2(1, 1));
    // A property block alone makes no private copy: this renderer still draws with the shared
    // material, while the other draws with its own and still reports the shared one as its source.
    EXPECT_EQ(r[0]->drawMaterial(), shared.get());
    EXPECT_EQ(r[1]->drawMaterial(), own);
    EXPECT_EQ(r[1]->sharedMaterial(), shared);
}

TEST_F(Materials, ShaderDefaultsAnswerForUnsetProperties) {
    Material m(Shader::Find("Custom/AfterImageShader"));
    EXPECT_FLOAT_EQ(m.GetFloat("_Alpha"), 1.0f);
    EXPECT_TRUE(m.isTransparent());
    // Transparency follows the material's current queue, so an override on the material changes
    // the answer while the shader stays the same.
    m.SetRenderQueue(2000);
    EXPECT_FALSE(m.isTransparent());
    EXPECT_EQ(Shader::Find("No/SuchShader"), nullptr);
}

TEST_F(Materials, MaterialFilesLoadAndBadOnesAreReportedByFileAndField) {
    MaterialPtr ball = Material::Load("Ball");
    ASSERT_TRUE(ball);
    EXPECT_EQ(ball->shader(), Shader::Find("Standard"));
    EXPECT_NE(ball->mainTexture(), nullptr);
    EXPECT_EQ(Material::Load("Ball"), ball);  // cached and shared

    std::string dir = strike::test::TempPath("material_content");
    std::filesystem::create_directories(dir + "/materials");
    std::filesystem::create_directories(dir + "/shaders");
    // The shader name is valid and only the float's type is wrong, so the failure has to come from
    // that field. The temporary stream closes at the end of the statement, so the file is complete
    // before the load reads it.
    std::ofstream(dir + "/materials/Bad.json") << R"({ "shader": "Standard", "floats": { "_X": "high" } })";
    SceneFiles::SetContentRoot(dir);
    LogCapture log;
    EXPECT_EQ(Material::Load("Bad"), nullptr);
    // Stops the test here if nothing was logged, since back() on an empty list is undefined.
    ASSERT_FALSE(log.lines().empty());
    const std::string& msg = log.lines().back().text;
    EXPECT_NE(msg.find("Bad.json"), std::string::npos) << msg;
    EXPECT_NE(msg.find("floats._X"), std::string::npos) << msg;
    Material::ClearCache();
}

TEST_F(Materials, SceneFileSetsPrimitiveMaterialAndColourOverride) {
    Json doc = Json::parse(R"({ "objects": [ { "name": "Box", "components": [
        { "type": "MeshFilter", "m_primitive": "Cube" },
        { "type": "MeshRenderer", "m_color": [1, 0, 0, 1] } ] },
      { "name": "Ground", "components": [ { "type": "MeshFilter", "m_mesh": "Plane" },
        { "type": "MeshRenderer", "m_material": "Pitch" } ] } ] })");
    m_scenes->RegisterDocument("RenderDoc", doc);
    ASSERT_TRUE(m_scenes->LoadSceneNow("RenderDoc", false));
    SceneObject* box = SceneObject::Find("Box");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->GetComponent<MeshFilter>()->mesh(), Primitives::Cube());
    auto* r = box->GetComponent<MeshRenderer>();
    // The box names no material, so its red lies over the default one.
    EXPECT_EQ(r->drawMaterial()->GetColor("_Color"), Color(1, 0, 0, 1));
    EXPECT_EQ(r->sharedMaterial()->GetColor("_Color"), Color(1, 1, 1, 1));  // the default stays white
    auto* ground = SceneObject::Find("Ground")->GetComponent<MeshRenderer>();
    EXPECT_EQ(ground->sharedMaterial(), Material::Load("Pitch"));
}

}  // namespace
}  // namespace strike::test
