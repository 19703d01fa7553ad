// The shipped field drawn with its still meshes merged into static batches: the picture is the
// one drawn mesh by mesh, and the markings, walls, stands, goal frame and pitch take a few draws.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "tests/support/ShippedGame.h"

namespace strike::test {
namespace {

// Opaque mesh renderers of the field's still parts, counted from the loaded scene.
int FieldStillMeshes(const ShippedGame& game) {
    int n = 0;
    for (const char* root : {"Markings", "Walls", "Goal", "Pitch", "Surround"}) {
        engine::SceneObject* o = game.Find(root);
        if (!o) continue;
        std::vector<engine::MeshRenderer*> renderers;
        o->GetComponentsInChildren<engine::MeshRenderer>(renderers, false);
        for (engine::MeshRenderer* r : renderers)
            if (r->drawMaterial() && !r->drawMaterial()->isTransparent()) ++n;
    }
    return n;
}

TEST(ShippedStaticBatches, TheFieldIsDrawnInAFewDrawsAndLooksTheSame) {
    const std::vector<int> all = ShippedGame::ShippedStages();
    ASSERT_FALSE(all.empty());
    for (int stage : {all.front(), all[all.size() / 2], all.back()}) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        ShippedGame game({.stage = stage, .render = true});
        ASSERT_TRUE(game.StartPlay()) << game.error();
        engine::Renderer* renderer = engine::Renderer::Current();
        ASSERT_NE(renderer, nullptr);
        const int still = FieldStillMeshes(game);
        ASSERT_GE(still, 40) << "the field has its markings, walls, stands and goal";

        game.Step(4);  // frames of play: the players move, the field holds still
        const engine::Renderer::Stats played = renderer->stats();
        EXPECT_GE(played.batchedRenderers, still);

        // The same moment drawn both ways (the 3D pass alone, nothing simulated in between).
        renderer->SetStaticBatching(false);
        renderer->Render();
        const std::vector<uint8_t> alone = game.Pixels();
        const int unbatchedDraws = renderer->stats().drawCalls;
        renderer->SetStaticBatching(true);
        for (int i = 0; i < 3; ++i) renderer->Render();
        const std::vector<uint8_t> merged = game.Pixels();
        ASSERT_EQ(alone.size(), merged.size());
        ASSERT_FALSE(alone.empty());
        size_t differing = 0;
        for (size_t i = 0; i < alone.size(); i += 4)
            for (size_t c = 0; c < 3; ++c)
                if (std::abs(static_cast<int>(alone[i + c]) - static_cast<int>(merged[i + c])) > 2) {
                    ++differing;
                    break;
                }
        // Vertices turned to world space on the CPU may round an edge pixel differently.
        EXPECT_LE(differing, alone.size() / 4 / 2000) << differing << " pixels differ";
        EXPECT_LE(played.drawCalls, unbatchedDraws - still + 12) << "the field's still meshes in at most 12 draws";
    }
}

}  // namespace
}  // namespace strike::test
