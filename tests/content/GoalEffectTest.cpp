// The goal celebration of the shipped game: nothing plays when a stage starts; after a goal an
// active, emitting copy of the effect stands in the goal mouth, in front of the camera and well
// away from its lens.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/ball/CameraControl.h"
#include "game/ball/FieldManager.h"
#include "game/ball/GoalPost.h"
#include "game/shell/GameClearControl.h"
#include "game/flow/GameManager.h"
#include "tests/support/ShippedGame.h"

using engine::Vector3;

namespace strike::test {
namespace {

// Particle systems with live particles anywhere below t (t included), active ones only.
int PlayingParticleSystems(engine::Transform* t) {
    if (!t) return 0;
    std::vector<engine::ParticleSystem*> systems;
    t->sceneObject()->GetComponentsInChildren(systems);
    int n = 0;
    for (engine::ParticleSystem* ps : systems) n += ps->enabled() && ps->particleCount() > 0;
    return n;
}

Vector3 GoalMouth() {
    const auto& points = FieldManager::instance()->goalPost()->goalPointList();
    Vector3 sum;
    for (const auto& p : points) sum += p->position();
    return sum / static_cast<float>(points.size());
}

TEST(ShippedGoalEffect, TheClearScreenPausesAQuarterSecondBeforeTheBurstAndShowsItsResultsAfterTheCelebration) {
    ShippedGame game;
    ASSERT_TRUE(game.StartPlay()) << game.error();
    auto* screen = dynamic_cast<GameClearControl*>(game.game()->m_gameClear.get());
    ASSERT_NE(screen, nullptr);
    engine::Transform* parent = CameraControl::instance()->goalEffectParent();
    ASSERT_NE(parent, nullptr);
    const int goalFrame = game.frame();
    game.game()->Goal();
    int frames = 0;
    while (parent->childCount() == 0 && frames < 120) {
        game.Step();
        ++frames;
    }
    EXPECT_NEAR(frames * (1.0f / 60.0f), 0.25f, 2.5f / 60.0f) << "the burst after a pause";
    EXPECT_FALSE(screen->isShowingResults());
    // Then the goal text fades in and stands through the celebration before the results show.
    ASSERT_TRUE(game.StepUntil([&] { return screen->isShowingResults(); }, 400));
    EXPECT_NEAR((game.frame() - goalFrame) * (1.0f / 60.0f), 0.25f + screen->m_textFadeTime + screen->m_celebrationTime, 4.0f / 60.0f);
}

TEST(ShippedGoalEffect, NothingAtStartThenAnActiveBurstInTheGoalMouthAfterAGoal) {
    for (int stage : ShippedGame::ShippedStages()) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        ShippedGame game({.stage = stage});
        ASSERT_TRUE(game.StartPlay()) << game.error();
        CameraControl* camera = CameraControl::instance();
        ASSERT_NE(camera, nullptr);
        ASSERT_NE(camera->m_goalEffectTemplate.get(), nullptr);
        engine::Transform* parent = camera->goalEffectParent();
        ASSERT_NE(parent, nullptr);
        EXPECT_EQ(PlayingParticleSystems(camera->m_goalEffectTemplate->transform()), 0) << "the template plays at start";
        EXPECT_EQ(PlayingParticleSystems(parent), 0) << "an effect plays at the goal before any goal";

        game.game()->Goal();
        game.Step(45);  // the clear screen starts the celebration after 0.25 s
        ASSERT_EQ(parent->childCount(), 1);
        engine::Transform* effect = parent->GetChild(0);
        EXPECT_TRUE(effect->sceneObject()->activeInHierarchy());
        EXPECT_GT(PlayingParticleSystems(effect), 0);
        EXPECT_LT(Vector3::Distance(effect->position(), GoalMouth()), 1.5f);
        const engine::Camera* cam = engine::Camera::main();
        ASSERT_NE(cam, nullptr);
        EXPECT_GT(Vector3::Distance(effect->position(), cam->transform()->position()), 5.0f) << "it bursts in the lens";
    }
}

TEST(ShippedGoalEffect, AScoredGoalShowsTheBurstOnScreenAroundTheGoal) {
    ShippedGame game({.stage = 0, .render = true});
    ASSERT_TRUE(game.StartPlay()) << game.error();
    game.SetDrawing(false);
    game.SetAutoplay(true);
    ASSERT_TRUE(game.StepUntil([&] { return game.game()->isGoal(); }, 1500)) << "the autoplayer did not score on stage 0";
    game.SetAutoplay(false);
    game.SetDrawing(true);
    // The confetti is drawn additively: over the grass, the wall and the stand it shows as a light
    // yellow that nothing else around the goal has (the grass is darker, the wall red, the net
    // white). It rises from the goal mouth, so it is looked for there and above, below the big
    // "GOAL!" text whose yellow is close to it.
    const Rgb spark{0.95f, 0.9f, 0.5f};
    const int w = static_cast<int>(game.screen().x), h = static_cast<int>(game.screen().y);
    engine::Transform* parent = CameraControl::instance()->goalEffectParent();
    const engine::Camera* camera = engine::Camera::main();
    const engine::Rect text = game.Find("Canvas/GameClear/Goal")->GetComponent<engine::RectTransform>()->worldRect();
    auto region = [&]() -> PixelRegion {
        const Vector3 at = camera->WorldToScreenPoint(parent->position());
        const int x = static_cast<int>(at.x), y = h - static_cast<int>(at.y);  // top-left pixels
        const int textBottom = h - static_cast<int>(text.y);
        return {std::max(0, x - 200), std::max(textBottom + 10, y - 280), std::min(w, x + 200), std::min(h, y + 80)};
    };
    game.Step(5);  // the celebration starts 0.25 s after the goal
    const PixelRegion before = region();
    ASSERT_LT(before.y0, before.y1) << "the goal mouth is not on screen below the text";
    const float shareBefore = ColorShare(game.Pixels(), w, before, spark, 0.3f);
    game.Step(35);
    ASSERT_EQ(parent->childCount(), 1);
    const PixelRegion after = region();
    ASSERT_LT(after.y0, after.y1) << "the goal mouth is not on screen below the text";
    const float shareAfter = ColorShare(game.Pixels(), w, after, spark, 0.3f);
    EXPECT_GT(shareAfter, shareBefore + 0.03f) << "before " << shareBefore << ", after " << shareAfter;
    if (const char* dir = std::getenv("STRIKE_TEST_SHOTS")) game.SavePng(std::string(dir) + "/goal_effect.png");
}

}  // namespace
}  // namespace strike::test
