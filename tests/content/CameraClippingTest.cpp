// The game camera of the shipped game never shows the inside of anything solid: on every turn of
// every stage, and with the kicker at the corners, the bylines and the touchlines, while the player
// aims to the far left and right (in the turning-camera mode the camera swings all round the
// kicker), while it glides to the next kicker and while it follows a pass or drifts after a shot,
// its lens stays clear of every wall, stand, goal post and player, and while a kicker has the ball
// no wall or stand stands between the lens and him.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "game/ball/Ball.h"
#include "game/characters/CharacterBase.h"
#include "game/characters/Player.h"
#include "game/characters/PlayerManager.h"
#include "game/flow/GameManager.h"
#include "tests/support/ShippedGame.h"

using engine::Vector3;

namespace strike::test {
namespace {

// How far the lens reaches around the camera's position: the near plane's corners.
float LensReach(const engine::Camera& cam, engine::Vector2 screen) {
    const float halfH = cam.m_nearClip * std::tan(cam.m_fieldOfView * 0.5f * engine::DEG_TO_RAD);
    const float halfW = halfH * screen.x / screen.y;
    return std::sqrt(cam.m_nearClip * cam.m_nearClip + halfH * halfH + halfW * halfW);
}

// Solid boxes: cubes and cylinders drawn by a mesh renderer (walls, stands, posts, the parts of
// every player), each taken as its object's unit box, so a cylinder counts by its bounding box.
bool IsSolidBox(const engine::SceneObject& o) {
    if (!o.activeInHierarchy()) return false;
    const engine::MeshRenderer* mr = o.GetComponent<engine::MeshRenderer>();
    engine::MeshFilter* mf = o.GetComponent<engine::MeshFilter>();
    if (!mr || !mr->enabled() || !mf) return false;
    const engine::MeshPtr& mesh = mf->mesh();
    if (!mesh || (mesh != engine::Primitives::ByName("Cube") && mesh != engine::Primitives::ByName("Cylinder"))) return false;
    const Vector3 s = o.transform()->lossyScale();
    return std::min({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}) > 1e-4f;
}

// The first solid box the lens, a sphere of `reach` around `eye`, cuts into; nullptr when none.
const engine::SceneObject* SolidAtLens(ShippedGame& game, Vector3 eye, float reach) {
    for (const auto& o : game.engine().objects()) {
        if (!IsSolidBox(*o)) continue;
        const engine::Transform* t = o->transform();
        const Vector3 s = t->lossyScale();
        // Distance from the eye to the box, in world units along each box axis.
        const Vector3 local = t->InverseTransformPoint(eye);
        const float dx = std::max(0.0f, std::fabs(local.x) - 0.5f) * std::fabs(s.x);
        const float dy = std::max(0.0f, std::fabs(local.y) - 0.5f) * std::fabs(s.y);
        const float dz = std::max(0.0f, std::fabs(local.z) - 0.5f) * std::fabs(s.z);
        if (dx * dx + dy * dy + dz * dz < reach * reach) return o.get();
    }
    return nullptr;
}

bool IsPartOfACharacter(const engine::SceneObject& o) {
    for (const engine::Transform* t = o.transform(); t; t = t->parent())
        if (t->sceneObject()->GetComponent<CharacterBase>()) return true;
    return false;
}

// The first piece of scenery (a solid box that is no character's) that the segment from a to b
// passes through. Players may well stand between the camera and the kicker; walls and stands
// may not.
const engine::SceneObject* SceneryBetween(ShippedGame& game, Vector3 a, Vector3 b) {
    for (const auto& o : game.engine().objects()) {
        if (!IsSolidBox(*o) || IsPartOfACharacter(*o)) continue;
        const Vector3 la = o->transform()->InverseTransformPoint(a), lb = o->transform()->InverseTransformPoint(b);
        float t0 = 0.0f, t1 = 1.0f;
        bool miss = false;
        for (int axis = 0; axis < 3 && !miss; ++axis) {
            const float p = axis == 0 ? la.x : axis == 1 ? la.y : la.z;
            const float d = (axis == 0 ? lb.x : axis == 1 ? lb.y : lb.z) - p;
            if (std::fabs(d) < 1e-7f) {
                miss = std::fabs(p) > 0.5f;
                continue;
            }
            float ta = (-0.5f - p) / d, tb = (0.5f - p) / d;
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            miss = t0 > t1;
        }
        if (!miss) return o.get();
    }
    return nullptr;
}

struct Clipping {
    int frames = 0;  // frames checked
    std::string first;
};

void CheckFrame(ShippedGame& game, Clipping& c, const char* phase) {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    ++c.frames;
    const Vector3 eye = cam->transform()->position();
    if (!c.first.empty()) return;
    const std::string where = std::string(phase) + " at frame " + std::to_string(game.frame()) + ", camera at (" +
                              std::to_string(eye.x) + ", " + std::to_string(eye.y) + ", " + std::to_string(eye.z) + "): ";
    if (const engine::SceneObject* hit = SolidAtLens(game, eye, LensReach(*cam, game.screen()))) {
        c.first = where + "the lens is inside \"" + hit->path() + "\"";
        return;
    }
    // While a kicker holds the ball, he is in sight.
    const Player* kicker = game.players() ? game.players()->activePlayer() : nullptr;
    if (!kicker || game.ball()->isMoving() || (!game.TurnReady() && !game.players()->isTouch())) return;
    const Vector3 chest = kicker->transform()->position() + Vector3{0, 1.2f, 0};
    if (const engine::SceneObject* hit = SceneryBetween(game, eye, chest))
        c.first = where + "\"" + hit->path() + "\" hides the kicker";
}

void StepChecking(ShippedGame& game, Clipping& c, const char* phase, int frames) {
    for (int i = 0; i < frames; ++i) {
        game.Step();
        CheckFrame(game, c, phase);
    }
}

// Every turn: aim hard left, then hard right, then back, holding at each end; kick, and (for a
// pass) hand the ball to the next attacker once it flies, so that every kicker's camera is seen.
Clipping PlayEveryTurnWatchingTheCamera(ShippedGame& game) {
    Clipping c;
    const int attackers = static_cast<int>(game.players()->m_playerList.size());
    const engine::Vector2 centre = game.center();
    const float side = game.screen().x * 0.49f;
    for (int turn = 0; turn < attackers && c.first.empty(); ++turn) {
        if (!game.StepUntilTurnReady()) break;
        CheckFrame(game, c, "standing");
        const bool shot = game.players()->isLastPlayer();
        game.Press(centre);
        StepChecking(game, c, "press", 1);
        for (float target : {-side, side, 0.0f}) {
            for (int f = 1; f <= 10; ++f) {
                game.MoveTo({centre.x + target * static_cast<float>(f) / 10.0f, centre.y});
                StepChecking(game, c, "aiming", 1);
            }
            StepChecking(game, c, "aiming", 45);  // the turning camera keeps swinging at the edge
        }
        game.Release(centre);
        Ball* ball = game.ball();
        StepChecking(game, c, "kick", 1);
        if (!game.StepUntil([&] { return ball->isMoving(); }, 120)) break;
        if (shot) {
            StepChecking(game, c, "after the shot", 150);
            break;
        }
        StepChecking(game, c, "following the pass", 20);
        Player* next = game.players()->nextPlayer();
        if (!next || !game.game()->ReceiveBall(next, true)) break;
        StepChecking(game, c, "gliding to the next kicker", 30);
    }
    return c;
}

// One case per input mode and stage, so that the cases spread over the test runner's workers.
class ShippedCameraOnEveryStage : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(ShippedCameraOnEveryStage, TheLensStaysClearOfWallsStandsPostsAndPlayers) {
    const auto [mode, stage] = GetParam();
    ShippedGame game({.stage = stage, .inputMode = mode});
    ASSERT_TRUE(game.StartPlay()) << game.error();
    game.game()->m_isInvincible = true;
    const Clipping c = PlayEveryTurnWatchingTheCamera(game);
    EXPECT_GT(c.frames, 100);
    EXPECT_EQ(c.first, "");
}

INSTANTIATE_TEST_SUITE_P(Stages, ShippedCameraOnEveryStage,
                         ::testing::Combine(::testing::Values(1, 2), ::testing::ValuesIn(ShippedGame::ShippedStages())),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return "Mode" + std::to_string(std::get<0>(info.param)) + "Stage" + std::to_string(std::get<1>(info.param));
                         });

// A receiver may meet the ball anywhere on the pitch: stage 0's second attacker takes it at the
// corners, on the bylines and on the touchlines, then aims hard both ways and shoots.
TEST(ShippedCamera, TheLensStaysClearWithTheKickerAtTheCornersBylinesAndTouchlines) {
    const Vector3 spots[] = {{-16.5f, 0, 28.5f}, {16.5f, 0, 28.5f}, {-16.5f, 0, -28.5f}, {16.5f, 0, -28.5f},
                             {0, 0, -28.5f},     {-16.5f, 0, 0},    {16.5f, 0, 0},       {0, 0, 29.0f}};
    for (int mode : {1, 2}) {
        for (Vector3 spot : spots) {
            SCOPED_TRACE("input mode " + std::to_string(mode) + ", kicker at (" + std::to_string(spot.x) + ", " + std::to_string(spot.z) + ")");
            ShippedGame game({.stage = 0, .inputMode = mode});
            ASSERT_TRUE(game.StartPlay()) << game.error();
            game.game()->m_isInvincible = true;
            game.Kick({0, 0});
            Ball* ball = game.ball();
            ASSERT_TRUE(game.StepUntil([&] { return ball->isMoving(); }, 120));
            Player* receiver = game.players()->nextPlayer();
            ASSERT_NE(receiver, nullptr);
            receiver->transform()->SetPosition(spot);
            ASSERT_TRUE(game.game()->ReceiveBall(receiver, true));
            const Clipping c = PlayEveryTurnWatchingTheCamera(game);
            EXPECT_GT(c.frames, 100);
            EXPECT_EQ(c.first, "");
        }
    }
}

}  // namespace
}  // namespace strike::test
