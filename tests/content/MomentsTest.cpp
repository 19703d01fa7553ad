// The moments that end an attempt in the shipped game. A goal: every attacker dances (the scorer
// on the spot), and the camera, after the burst in the goal mouth, turns to the scorer and shows
// him in the lower half of the view, from inside the pitch, until the results. A defender winning
// the ball: play stands still on him while the camera turns to him and closes in, and the loss
// screen follows the freeze.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/ball/CameraControl.h"
#include "game/ball/FieldManager.h"
#include "game/characters/Enemy.h"
#include "game/characters/Player.h"
#include "game/characters/PlayerManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameOverControl.h"
#include "game/shell/GameClearControl.h"
#include "tests/support/ShippedGame.h"

using engine::Vector3;

namespace strike::test {
namespace {

// Added to a character's root position along the world's up axis, so both tests aim at the body
// and not at the ground under it.
constexpr float CHEST = 1.2f;

// The dance a character's animator is in: 0 to 4, or -1 for any other state.
int DanceOf(CharacterBase* c) {
    // A character without an animator counts as not dancing, so the caller's check fails with its
    // own message and nothing is dereferenced.
    engine::Animator* a = c->m_animator.get();
    if (!a) return -1;
    // The state is known here only by its name's hash, so the loop hashes "Dance0" to "Dance4" and
    // compares.
    const int hash = a->GetCurrentAnimatorStateInfo(0).shortNameHash;
    for (int i = 0; i < 5; ++i)
        if (hash == engine::Animator::StringToHash("Dance" + std::to_string(i))) return i;
    return -1;
}

// The parameter is the stage to load.
class ShippedGoalCelebration : public ::testing::TestWithParam<int> {};

TEST_P(ShippedGoalCelebration, TheAttackersDanceAndTheCameraShowsTheScorerUntilTheResults) {
    ShippedGame game({.stage = GetParam()});
    ASSERT_TRUE(game.StartPlay()) << game.error();
    game.SetAutoplay(true);
    // At 60 steps a second the autoplayer has 50 seconds of game time to score.
    ASSERT_TRUE(game.StepUntil([&] { return game.game()->isGoal(); }, 3000)) << "the autoplayer did not score";
    game.SetAutoplay(false);
    // The active player is taken as the scorer, so this is read as soon as the goal is flagged,
    // before any further step.
    Player* scorer = game.players()->activePlayer();
    ASSERT_NE(scorer, nullptr);
    // Half a second for the animators to leave what they were playing; until a dance is the
    // current state DanceOf gives -1.
    game.Step(30);
    for (auto& p : game.players()->m_playerList) {
        SCOPED_TRACE(p->sceneObject()->name());
        // The scorer must be in Dance0 exactly, while a team-mate may be in any of the five.
        if (p.get() == scorer) EXPECT_EQ(DanceOf(p.get()), 0) << "the scorer dances on the spot";
        else EXPECT_GE(DanceOf(p.get()), 0) << "a team-mate does not celebrate";
    }
    CameraControl* rig = CameraControl::instance();
    auto* clear = dynamic_cast<GameClearControl*>(game.game()->m_gameClear.get());
    ASSERT_NE(clear, nullptr);
    // The camera is measured on the first frame that shows the results, so the shot has to hold
    // until then.
    ASSERT_TRUE(game.StepUntil([&] { return clear->isShowingResults(); }, 400));
    EXPECT_EQ(rig->celebrated(), scorer->transform());
    const engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    const Vector3 lens = camera->transform()->position();
    const Vector3 chest = scorer->transform()->position() + Vector3::Up() * CHEST;
    // Viewport coordinates run from 0 to 1 with y growing upwards, so the bounds below allow x
    // from 0.2 to 0.8 and y from 0.05 to 0.5. They mean something only when z is positive, that
    // is, with the point in front of the lens.
    const Vector3 view = camera->WorldToViewportPoint(chest);
    EXPECT_GT(view.z, 0.0f) << "the scorer is behind the camera";
    EXPECT_NEAR(view.x, 0.5f, 0.3f) << "the scorer is off to the side of the view";
    EXPECT_GT(view.y, 0.05f);
    EXPECT_LT(view.y, 0.5f) << "the scorer should stand in the lower half, under the goal text";
    EXPECT_LT(Vector3::Distance(lens, chest), 7.0f) << "the camera stayed far from the scorer";
    EXPECT_TRUE(FieldManager::instance()->IsInPlay(lens)) << "the camera left the pitch";
}

INSTANTIATE_TEST_SUITE_P(Stages, ShippedGoalCelebration, ::testing::Values(0, 17, 29),
                         [](const ::testing::TestParamInfo<int>& info) { return "Stage" + std::to_string(info.param); });

TEST(ShippedLossMoment, PlayStandsStillOnTheDefenderWhoWonTheBallBeforeTheLossScreen) {
    ShippedGame game({.stage = 0});
    ASSERT_TRUE(game.StartPlay()) << game.error();
    GameManager* gm = game.game();
    gm->GameStart();
    engine::SceneObject* d1 = game.Find("EnemyManager/Defenders/D1");
    ASSERT_NE(d1, nullptr);
    auto* defender = d1->GetComponent<Enemy>();
    const engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    // Read before the ball is lost, because closing in narrows this angle and the check at the end
    // needs the starting value.
    const float viewAngle = camera->m_fieldOfView;
    // The ball is handed to the defender directly, so the loss doesn't depend on a kick or on how
    // he moves.
    ASSERT_TRUE(gm->ReceiveBall(defender, true));
    game.Step();
    ASSERT_TRUE(gm->isGameOver());
    ASSERT_TRUE(gm->isLossFreeze());
    auto* screen = dynamic_cast<GameOverControl*>(gm->m_gameOver.get());
    ASSERT_NE(screen, nullptr);
    // Taken one frame into the freeze, so the exact comparison after the loop covers frozen frames
    // alone.
    const Vector3 at = d1->transform()->position();
    const int freezeFrames = static_cast<int>(gm->m_lossFreezeTime * 60.0f);
    // Starts at 2 because one step has already run since the loss, and stops one step short of the
    // end. A freeze of 1.5 s would give 90 frames: 88 steps here, 89 in all, with the freeze still
    // on.
    for (int i = 2; i < freezeFrames; ++i) {
        game.Step();
        ASSERT_TRUE(gm->isLossFreeze()) << "frame " << i;
        EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
        EXPECT_FALSE(screen->isPlaying()) << "the loss screen came during the freeze";
    }
    EXPECT_EQ(Vector3::Distance(d1->transform()->position(), at), 0.0f) << "the defender moved in the freeze";
    const Vector3 view = camera->WorldToViewportPoint(d1->transform()->position() + Vector3::Up() * CHEST);
    EXPECT_NEAR(view.x, 0.5f, 0.05f) << "the camera did not turn to the defender";
    EXPECT_NEAR(view.y, 0.5f, 0.05f);
    // From 60 degrees, for example, the angle has to fall below 42.
    EXPECT_LT(camera->m_fieldOfView, viewAngle * 0.7f) << "the camera did not close in";
    // The few spare steps cover the frame left over from the loop and the rounding down of the
    // frame count.
    ASSERT_TRUE(game.StepUntil([&] { return screen->isPlaying(); }, 10));
    EXPECT_FALSE(gm->isLossFreeze());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

}  // namespace
}  // namespace strike::test
