// What the player sees of the play on the shipped stages, on a phone, a tall phone and a tablet:
// when a stage starts, the view shows the kicker, the next team-mate and both posts of the goal,
// in every control mode; and while a stage's stored solution is played through to its goal, no
// piece of the HUD (the power gauge, the stage label, the pause button) covers the attacker on
// the ball, the team-mate the aim rings, the ball or a defender close enough to take it.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Camera.h"
#include "game/ball/Ball.h"
#include "game/ball/BallHolder.h"
#include "game/ball/FieldManager.h"
#include "game/ball/GoalPost.h"
#include "game/ball/ShootLine.h"
#include "game/characters/Enemy.h"
#include "game/characters/EnemyManager.h"
#include "game/characters/Player.h"
#include "game/characters/PlayerManager.h"
#include "game/flow/GameManager.h"
#include "tests/support/ScreenRects.h"
#include "tests/support/ShippedGame.h"

namespace strike::test {
namespace {

using engine::Rect;
using engine::Vector2;
using engine::Vector3;

constexpr float NEAR_BALL = 3.0f;  // a defender this close to the ball may take it
constexpr Vector2 SCREENS[] = {{720, 1280}, {1080, 2400}, {1536, 2048}};

std::string Name(Vector2 screen) { return std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y)); }

// Where a world point is drawn, and whether that is on the screen (in front of the camera).
bool OnScreen(Vector3 world, Vector2 screen, Vector3& at) {
    at = engine::Camera::main()->WorldToScreenPoint(world);
    return at.z > 0.0f && at.x >= 0.0f && at.x <= screen.x && at.y >= 0.0f && at.y <= screen.y;
}

class ShippedStageStart : public ::testing::TestWithParam<int> {};

TEST_P(ShippedStageStart, ShowsTheKickerTheNextTeamMateAndTheGoal) {
    for (Vector2 screen : SCREENS)
        for (int mode : {0, 1, 2}) {
            SCOPED_TRACE(Name(screen) + ", input mode " + std::to_string(mode));
            ShippedGame game({.stage = GetParam(), .inputMode = mode, .screen = screen});
            ASSERT_TRUE(game.StartPlay()) << game.error();
            PlayerManager* pm = game.players();
            const int active = pm->activePlayerIndex();
            ASSERT_GE(active, 0);
            struct Mark {
                std::string what;
                Vector3 world;
            };
            std::vector<Mark> marks;
            const Vector3 kicker = pm->activePlayer()->transform()->position();
            marks.push_back({"the kicker's feet", kicker});
            marks.push_back({"the kicker's head", kicker + Vector3{0, 1.85f, 0}});
            if (active + 1 < static_cast<int>(pm->m_playerList.size())) {
                const Vector3 next = pm->m_playerList[active + 1]->transform()->position();
                marks.push_back({"the next team-mate's feet", next});
                marks.push_back({"the next team-mate's head", next + Vector3{0, 1.85f, 0}});
            }
            const GoalPost* goal = FieldManager::instance()->goalPost();
            ASSERT_NE(goal, nullptr);
            for (const engine::Transform* post : {goal->m_postL.get(), goal->m_postR.get()}) {
                const Vector3 p = post->position();  // the post's middle
                marks.push_back({"a goal post's foot", {p.x, 0.0f, p.z}});
                marks.push_back({"a goal post's top", {p.x, 2.0f * p.y, p.z}});
            }
            for (const Mark& m : marks) {
                Vector3 at;
                EXPECT_TRUE(OnScreen(m.world, screen, at)) << m.what << " is drawn at (" << at.x << ", " << at.y << ", depth " << at.z << ")";
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Stages, ShippedStageStart, ::testing::ValuesIn(ShippedGame::ShippedStages()));

// The HUD's pieces on screen now (the active ones).
std::vector<std::pair<std::string, Rect>> HudRects(ShippedGame& game) {
    std::vector<std::pair<std::string, Rect>> out;
    for (const char* path : {"Canvas/PowerGauge", "Canvas/StageLabel", "Canvas/PauseButton"})
        if (engine::SceneObject* o = game.Find(path); o && o->activeInHierarchy()) {
            Rect r;
            if (GraphicsRect(o, r)) out.emplace_back(path, r);
        }
    return out;
}

class ShippedSolutionUnderHud : public ::testing::TestWithParam<int> {};

TEST_P(ShippedSolutionUnderHud, LeavesTheAttackerTheReceiverAndTheBallInSight) {
    for (Vector2 screen : SCREENS) {
        SCOPED_TRACE(Name(screen));
        ShippedGame game({.stage = GetParam(), .screen = screen});
        ASSERT_TRUE(game.ok()) << game.error();
        game.SetAutoplay(true);  // from the set-up on, so the stored solution is played
        const ShootLine* line = nullptr;
        int checked = 0;
        bool started = false;  // from the first frame a press would aim
        const BallHolder* receiver = nullptr;
        bool sawReceiver = false;
        for (int f = 0; f < 2400; ++f) {
            game.Step();
            const GameManager* gm = game.game();
            if (!gm || gm->isGoal() || gm->isGameOver()) break;
            started |= game.TurnReady();
            if (!started) continue;
            if (!line) line = game.ball()->sceneObject()->GetComponentInChildren<ShootLine>();
            ASSERT_NE(line, nullptr);
            // The attacker on the ball (not one left behind by his own pass) and the team-mate the
            // aim rings, who stays the one to watch while the pass is on its way to him.
            std::vector<std::pair<std::string, Rect>> shown;
            const Ball* b = game.ball();
            const Player* p = game.players()->activePlayer();
            if (p && !b->isMoving() && b->receiveChara() == p) shown.emplace_back("the attacker on the ball", BodyOnScreen(p->transform()));
            if (line->isShow()) receiver = line->aimedReceiver();
            else if (!b->isMoving()) receiver = nullptr;
            sawReceiver |= receiver != nullptr;
            if (receiver) shown.emplace_back("the team-mate the pass is for", BodyOnScreen(receiver->transform()));
            Rect ball;
            const float r = game.ball()->radius();
            if (FieldManager::instance()->IsInPlay(game.ball()->centerTf()->position()) &&
                BoxOnScreen(game.ball()->centerTf()->position(), {r, r, r}, ball))
                shown.emplace_back("the ball", ball);
            // A defender close enough to take the ball.
            if (const EnemyManager* enemies = EnemyManager::instance())
                for (const auto& e : enemies->enemyList())
                    if (e && !e->isDeath() && Vector3::Distance(e->transform()->position(), b->centerTf()->position()) < NEAR_BALL)
                        shown.emplace_back("defender " + e->sceneObject()->name() + " by the ball", BodyOnScreen(e->transform()));
            for (const auto& [hud, hudRect] : HudRects(game))
                for (const auto& [what, rect] : shown)
                    ASSERT_FALSE(Overlap(hudRect, rect)) << "frame " << game.frame() << ": " << what << " at (" << rect.x << ", " << rect.y
                                                         << ", " << rect.width << " x " << rect.height << ") is under " << hud << " ("
                                                         << hudRect.x << ", " << hudRect.y << ", " << hudRect.width << " x "
                                                         << hudRect.height << ")";
            ++checked;
        }
        EXPECT_TRUE(game.game() && game.game()->isGoal()) << "the stored solution did not score at this size";
        EXPECT_GT(checked, 60);
        EXPECT_TRUE(sawReceiver) << "no pass was watched";
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, ShippedSolutionUnderHud, ::testing::ValuesIn(ShippedGame::ShippedStages()));

}  // namespace
}  // namespace strike::test
