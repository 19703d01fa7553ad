// The aim line of the shipped game, as the player sees it while aiming: on every turn of every
// stage it starts at the ball at the kicker's feet, passes and the last attacker's shot alike, and
// it traces the ball's real flight up to the first thing the ball touches; the team-mate it rings
// is the one who receives, and a defender in the way turns it to the warning colour.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

#include "engine/core/Transform.h"
#include "engine/core/SceneObject.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "game/ball/AimMarks.h"
#include "game/ball/Ball.h"
#include "game/ball/ShootLine.h"
#include "game/characters/Player.h"
#include "game/characters/PlayerManager.h"
#include "game/flow/GameManager.h"
#include "tests/support/ShippedGame.h"

using engine::Vector3;

namespace strike::test {
namespace {

// Distance from p to the polyline.
float DistanceToPath(const std::vector<Vector3>& path, Vector3 p) {
    float best = 1e9f;
    for (size_t i = 1; i < path.size(); ++i) {
        const Vector3 a = path[i - 1], ab = path[i] - a;
        const float len2 = ab.SqrMagnitude();
        const float t = len2 > 0 ? engine::Clamp01(Vector3::Dot(p - a, ab) / len2) : 0.0f;
        best = std::min(best, Vector3::Distance(p, a + ab * t));
    }
    return best;
}

// Every turn of a stage: aim (a slight turn and mid power), check the line over every aiming frame,
// kick, and hand the ball to the next attacker through the game's own receive once it flies, so
// that every turn is reached whatever becomes of the pass.
struct TurnRecord {
    bool shot = false;
    size_t points = 0;             // points of the line on the last aiming frame
    float worstStart = 0.0f;       // largest distance of the line's start from the ball
    float worstBallToFeet = 0.0f;  // largest distance of the ball from the kicker's feet
};

std::vector<TurnRecord> PlayEveryTurn(ShippedGame& game) {
    std::vector<TurnRecord> turns;
    const int attackers = static_cast<int>(game.players()->m_playerList.size());
    for (int turn = 0; turn < attackers; ++turn) {
        if (!game.StepUntilTurnReady()) break;
        PlayerManager* pm = game.players();
        const Player* kicker = pm->activePlayer();
        TurnRecord record{pm->isLastPlayer()};
        const engine::Vector2 drag{turn % 2 ? -30.0f : 30.0f, 20.0f};
        game.Press(game.center());
        for (int f = 1; f <= 12; ++f) {
            game.MoveTo(game.center() + drag * (static_cast<float>(std::min(f, 8)) / 8.0f));
            game.Step();
            ShootLine* line = game.game()->shootLine();
            if (!line || !line->isShow()) continue;
            const Vector3 ball = game.ball()->centerTf()->position();
            record.points = line->positions().size();
            record.worstStart = std::max(record.worstStart, record.points ? Vector3::Distance(line->positions().front(), ball) : 1e9f);
            record.worstBallToFeet = std::max(record.worstBallToFeet, Vector3::Distance(ball, kicker->m_ballPosition->position()));
        }
        turns.push_back(record);
        game.Release(game.center() + drag);
        if (record.shot) break;
        Ball* ball = game.ball();
        if (!game.StepUntil([&] { return ball->isMoving(); }, 120)) break;
        Player* next = pm->nextPlayer();
        if (!next || !game.game()->ReceiveBall(next, true)) break;
    }
    return turns;
}

TEST(ShippedAimLine, StartsAtTheBallOnEveryTurnOfEveryStageShotIncluded) {
    for (int stage : ShippedGame::ShippedStages()) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        ShippedGame game({.stage = stage});
        ASSERT_TRUE(game.StartPlay()) << game.error();
        const int attackers = static_cast<int>(game.players()->m_playerList.size());
        std::vector<TurnRecord> turns = PlayEveryTurn(game);
        ASSERT_EQ(static_cast<int>(turns.size()), attackers) << "not every turn was reached";
        EXPECT_TRUE(turns.back().shot);
        for (size_t i = 0; i < turns.size(); ++i) {
            EXPECT_GE(turns[i].points, 2u) << "turn " << i << ": no line";
            EXPECT_LT(turns[i].worstStart, 1e-3f) << "turn " << i << ": the line does not start at the ball";
            EXPECT_LT(turns[i].worstBallToFeet, 0.2f) << "turn " << i << ": the ball is not at the kicker's feet";
        }
    }
}

TEST(ShippedAimLine, SecondTurnOfStageOneStartsAtTheReceiverNotTheCentreSpot) {
    ShippedGame game({.stage = 1});
    ASSERT_TRUE(game.StartPlay()) << game.error();
    game.game()->m_isInvincible = true;
    game.SetAutoplay(true);
    Player* first = game.players()->activePlayer();
    ASSERT_TRUE(game.StepUntil([&] { return game.players()->activePlayer() != first && game.TurnReady(); }, 1500));
    game.SetAutoplay(false);
    ASSERT_TRUE(game.StepUntilTurnReady());
    game.HoldAim(game.center(), {0, 60});
    ShootLine* line = game.game()->shootLine();
    ASSERT_TRUE(line->isShow());
    const Vector3 start = line->positions().front();
    const Vector3 receiver = game.players()->activePlayer()->transform()->position();
    EXPECT_LT(Vector3::Distance({start.x, 0, start.z}, {receiver.x, 0, receiver.z}), 1.0f);
    EXPECT_GT(Vector3::Distance({start.x, 0, start.z}, {0, 0, 0}), 3.0f) << "the line starts at the centre spot";
}

TEST(ShippedAimLine, ThePassFollowsTheLineAndFirstTouchesWhereTheLineEnds) {
    // Stage 0's first pass, power from the centre of the drag range: the line ends on the ground
    // (not under it), and the ball flies along the line to that point.
    ShippedGame game({.stage = 0});
    ASSERT_TRUE(game.StartPlay()) << game.error();
    game.game()->m_isInvincible = true;
    // Nobody takes the ball before it lands: the team-mate would meet this pass in the air.
    for (auto& p : game.players()->m_playerList) p->m_receiveDistance = 0.0f;
    game.HoldAim(game.center(), {0, 40});
    ShootLine* line = game.game()->shootLine();
    ASSERT_TRUE(line->isShow());
    const std::vector<Vector3> path = line->positions();
    ASSERT_GE(path.size(), 3u);
    Ball* ball = game.ball();
    const float radius = ball->radius();
    EXPECT_NEAR(path.back().y, radius, 0.02f) << "the line should end where the ball meets the ground";
    game.Release(game.center() + engine::Vector2{0, 40});
    ASSERT_TRUE(game.StepUntil([&] { return ball->isMoving(); }, 120));
    const Vector3 launch = ball->segmentVelocity();
    Vector3 firstTouch;
    bool touched = false;
    for (int f = 0; f < 600 && ball->isMoving(); ++f) {
        game.Step();
        const Vector3 p = ball->centerTf()->position();
        if (Vector3::Distance(ball->segmentVelocity(), launch) > 1e-4f) {
            firstTouch = p;
            touched = true;
            break;
        }
        EXPECT_LT(DistanceToPath(path, p), 0.05f) << "frame " << f << ": the ball left the line";
    }
    ASSERT_TRUE(touched) << "the ball was taken before it touched anything";
    EXPECT_LT(Vector3::Distance(firstTouch, path.back()), 0.6f);
}

// Aims at a team-mate (the drag mode's own mapping, landing a little short of him) with every
// defender out of the way: the ring is under the team-mate the game then sends for the ball, and
// he is the one who receives it.
struct RingCase {
    int stage;
    const char* target;  // the team-mate aimed at
    float landShare;
};

class ShippedReceiverRing : public ::testing::TestWithParam<RingCase> {};

TEST_P(ShippedReceiverRing, RingsTheTeamMateWhoReceives) {
    const RingCase& c = GetParam();
    ShippedGame game({.stage = c.stage});
    ASSERT_TRUE(game.StartPlay()) << game.error();
    game.game()->m_isInvincible = true;
    engine::SceneObject* target = game.Find(std::string("Attackers/") + c.target);
    ASSERT_NE(target, nullptr);
    const engine::Vector2 drag = game.AimDragToward(target->transform()->position(), c.landShare);
    game.HoldAim(game.center(), drag);
    game.Step(2);
    ShootLine* line = game.game()->shootLine();
    auto* marks = game.Find("AimMarks")->GetComponent<AimMarks>();
    ASSERT_TRUE(line->isShow());
    ASSERT_NE(line->aimedReceiver(), nullptr);
    const std::string ringed = line->aimedReceiver()->sceneObject()->name();
    EXPECT_EQ(ringed, c.target);
    ASSERT_TRUE(marks->isReceiverShown());
    const Vector3 ring = marks->m_receiverMark->transform()->position();
    const Vector3 feet = line->aimedReceiver()->transform()->position();
    EXPECT_LT(Vector3::Distance({ring.x, 0, ring.z}, {feet.x, 0, feet.z}), 1e-3f) << "the ring is not under him";
    EXPECT_FALSE(marks->isBlocked());
    Vector3 landing;
    EXPECT_TRUE(line->landingPoint(landing) && marks->isLandingShown()) << "no landing mark";

    game.Release(game.center() + drag);
    ASSERT_TRUE(game.StepUntil([&] { return game.FindEvent("pass_received") != nullptr; }, 900)) << "nobody received";
    EXPECT_EQ(game.FindEvent("pass_received")->value("receiver", ""), ringed);
    EXPECT_FALSE(marks->isReceiverShown() || marks->isLandingShown()) << "the marks outlive the aim";
}

INSTANTIATE_TEST_SUITE_P(Aims, ShippedReceiverRing,
                         ::testing::Values(RingCase{0, "A2", 0.92f}, RingCase{3, "A2", 0.92f}, RingCase{7, "A2", 0.8f},
                                           RingCase{12, "A2", 0.92f}, RingCase{16, "A2", 0.92f}, RingCase{22, "A2", 0.9f},
                                           RingCase{29, "A2", 0.92f}));

// An aim that lands at a standing defender's feet, so the path runs into him before any
// team-mate: the line and both marks take the warning colour; where nobody runs in first, the
// uncharged pass is lost to him.
struct BlockCase {
    int stage;
    const char* defender;
    bool lost;  // the defender takes the ball (no team-mate or other defender gets there first)
};

class ShippedBlockedAim : public ::testing::TestWithParam<BlockCase> {};

TEST_P(ShippedBlockedAim, WarnsOnTheLineAndTheMarks) {
    const BlockCase& c = GetParam();
    ShippedGame game({.stage = c.stage});
    ASSERT_TRUE(game.StartPlay()) << game.error();
    engine::SceneObject* defender = game.Find(std::string("EnemyManager/Defenders/") + c.defender);
    ASSERT_NE(defender, nullptr);
    const engine::Vector2 drag = game.AimDragToward(defender->transform()->position(), 1.0f);
    game.HoldAim(game.center(), drag);
    game.Step(2);
    ShootLine* line = game.game()->shootLine();
    auto* marks = game.Find("AimMarks")->GetComponent<AimMarks>();
    ASSERT_TRUE(line->isShow());
    EXPECT_TRUE(line->isBlocked());
    EXPECT_TRUE(marks->isBlocked());
    const engine::Color shown = line->m_frontLine->m_startColor;
    EXPECT_EQ((Vector3{shown.r, shown.g, shown.b}), (Vector3{line->m_blockedColor.r, line->m_blockedColor.g, line->m_blockedColor.b}));
    if (!c.lost) return;
    game.Release(game.center() + drag);
    ASSERT_TRUE(game.StepUntil([&] { return game.game()->isGameOver(); }, 600));
    EXPECT_EQ(game.game()->lossCause(), LossCause::DefenderWonBall);
}

INSTANTIATE_TEST_SUITE_P(Aims, ShippedBlockedAim,
                         ::testing::Values(BlockCase{4, "D1", true}, BlockCase{19, "D1", true}, BlockCase{1, "D1", false},
                                           BlockCase{14, "D2", false}, BlockCase{29, "D1", false}));

}  // namespace
}  // namespace strike::test
