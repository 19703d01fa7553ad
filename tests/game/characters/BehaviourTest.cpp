// Defender behaviours against their formulas: shuttle legs and phase, point loops, circles,
// the chase with its slide, and the scene errors that leave a behaviour idle.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "game/characters/Idle.h"
#include "game/characters/MoveStraight.h"
#include "game/characters/MoveStraightPositions.h"
#include "game/characters/MoveTowardBall.h"
#include "game/characters/RotateAround.h"
#include "tests/game/characters/EnemyFixture.h"

namespace strike::test {
namespace {

using engine::Vector3;

// Runs each defender behaviour in a small world and compares the character's position, frame by
// frame or at the end, with one worked out from the behaviour's own formula. The tests build the
// world first, then add a mover whose callback attaches and configures the behaviour, and then let
// frames pass. Shuttles, loops and circles already run before play has started, whereas the chases
// are tested with play on. Timed tests count frames of 1/64 s, where the first frame shows time
// zero, so that expected positions can be written as exact fractions of a leg.
constexpr float TOL = 1e-3f;
// A step exact in binary, so that leg and turn times fall on whole frames.
constexpr float S64 = 1.0f / 64.0f;

class BehaviourTest : public EnemyFixture {};

// The outward leg must use the configured animation and the return leg its mirror, with position
// linear in time on both.
TEST_F(BehaviourTest, ShuttleInterpolatesEachLegAndPlaysTheOppositeAnimationBack) {
    MakeWorld(false);
    engine::Transform* a = Point("A", {0, 0, 20});
    engine::Transform* b = Point("B", {6, 0, 20});
    MoveStraight* move = nullptr;
    // The mover is created away from the leg, so standing on A after the first frame proves that
    // the behaviour placed it there.
    Enemy* e = AddMover("Shuttle", {1, 0, 1}, [&](engine::SceneObject* o) {
        move = o->AddComponent<MoveStraight>();
        move->m_start = a;
        move->m_end = b;
        move->m_moveTime = 0.5f;
        move->m_animState = AnimState::SidestepL;
    });
    StartPlaying(false);
    // Frame k (from 1) places the character at (k - 1) / 64 s into the 0.5 s leg.
    Step(1, S64);
    EXPECT_EQ(e->animState(), AnimState::SidestepL);
    EXPECT_NEAR(e->transform()->position().x, 0.0f, TOL);
    for (int k = 2; k <= 32; ++k) {
        Step(1, S64);
        // For example, frame 17 is 16/64 = 0.25 s into the leg, half of it, so x = 3; frame 32
        // reaches 5.8125, one frame's travel short of B.
        ASSERT_NEAR(e->transform()->position().x, 6.0f * (k - 1) * S64 / 0.5f, TOL) << k;
    }
    // Frame 33: the time is up; the return leg is set up on B without advancing time.
    Step(1, S64);
    EXPECT_EQ(e->animState(), AnimState::SidestepR);
    EXPECT_NEAR(e->transform()->position().x, 6.0f, TOL);
    Step(1, S64);
    // Frame 34 shows the return leg at time zero, so the character is still on B.
    EXPECT_NEAR(e->transform()->position().x, 6.0f, TOL);
    Step(1, S64);
    // Frame 35 is the first to move back, by 6 / 32 = 0.1875, to x = 5.8125.
    EXPECT_NEAR(e->transform()->position().x, 6.0f - 6.0f * S64 / 0.5f, TOL);
}

// The initial elapsed time equals the whole leg time, so no part of the outward leg is left to
// run.
TEST_F(BehaviourTest, ShuttleStartingPastItsLegTimeStartsTheReturnLegAtOnce) {
    MakeWorld(false);
    MoveStraight* move = nullptr;
    Enemy* e = AddMover("Shuttle", {0, 0, 0}, [&](engine::SceneObject* o) {
        move = o->AddComponent<MoveStraight>();
        move->m_start = Point("A", {0, 0, 20});
        move->m_end = Point("B", {4, 0, 20});
        move->m_moveTime = 1.0f;
        move->m_startElapsedTime = 1.0f;
        move->m_animState = AnimState::Run;
    });
    StartPlaying(false);
    // The first frame sets up the outward leg with 1.0 s already gone, so the same frame's update
    // sets up the return leg on B.
    Step(1, S64);
    EXPECT_NEAR(e->transform()->position().x, 4.0f, TOL);
    EXPECT_EQ(e->animState(), AnimState::Run);  // Run maps to itself
    Step(1, S64);
    // The second frame draws the return leg at time zero, which leaves the character on B once
    // more.
    EXPECT_NEAR(e->transform()->position().x, 4.0f, TOL);
    Step(10, S64);
    // Ten steps are 10/64 of the 1.0 s leg, so x = 4 - 0.625 = 3.375.
    EXPECT_NEAR(e->transform()->position().x, 4.0f - 4.0f * 10 * S64, TOL);  // frame 12: 10 steps in
}

// Starting on the last entry forces the index to wrap at the very first leg: P2, P0, P1 and back
// to P2.
TEST_F(BehaviourTest, PointLoopFromTheLastIndexRunsThroughTheFirst) {
    MakeWorld(false);
    engine::Transform* p[3] = {Point("P0", {0, 0, 20}), Point("P1", {3, 0, 20}), Point("P2", {3, 0, 23})};
    Enemy* e = AddMover("Looper", {0, 0, 0}, [&](engine::SceneObject* o) {
        auto* move = o->AddComponent<MoveStraightPositions>();
        // Each leg takes 0.25 s whatever its length, so the diagonal from P2 to P0 is covered
        // faster than the two sides of 3 units.
        for (engine::Transform* t : p) move->m_dataList.push_back({t, 0.25f});
        move->m_startIndex = 2;
    });
    StartPlaying(false);
    // Legs of 0.25 s: 16 interpolating frames, then a set-up frame on the next point.
    Step(1, S64);
    EXPECT_TRUE(engine::Approximately(e->transform()->position(), p[2]->position(), TOL));
    Step(8, S64);  // frame 9: halfway from P2 to P0
    EXPECT_TRUE(engine::Approximately(e->transform()->position(),
                                      Vector3::Lerp(p[2]->position(), p[0]->position(), 0.5f), TOL));
    Step(8, S64);  // frame 17
    EXPECT_TRUE(engine::Approximately(e->transform()->position(), p[0]->position(), TOL));
    // A leg costs 17 frames in all, so P1 is reached at frame 34 and P2 again at frame 51, which
    // closes the loop.
    Step(17, S64);
    EXPECT_TRUE(engine::Approximately(e->transform()->position(), p[1]->position(), TOL));
    Step(17, S64);
    EXPECT_TRUE(engine::Approximately(e->transform()->position(), p[2]->position(), TOL));
}

// With one entry the next point is the same point, so the legs have zero length; the run lasts
// well beyond the 0.1 s leg, so that changes of leg are covered too.
TEST_F(BehaviourTest, SinglePointLoopStaysOnItsPoint) {
    MakeWorld(false);
    engine::Transform* only = Point("P0", {2, 0, 20});
    Enemy* e = AddMover("Stayer", {0, 0, 0}, [&](engine::SceneObject* o) {
        o->AddComponent<MoveStraightPositions>()->m_dataList.push_back({only, 0.1f});
    });
    StartPlaying(false);
    Step(30);
    EXPECT_TRUE(engine::Approximately(e->transform()->position(), only->position(), TOL));
}

struct CircleCase {
    bool clockwise;
    float startAngle;
    // Unit offset from the centre at the start angle, scaled by the radius in the test; it also
    // serves as the radial direction for the expected heading.
    Vector3 offsetAtZero;
};

class CircleStartTest : public BehaviourTest, public ::testing::WithParamInterface<CircleCase> {};

// Angles are measured from +z: 90 degrees lies on +x when clockwise and on -x when anticlockwise.
TEST_P(CircleStartTest, StartAngleIsMirroredWhenAnticlockwise) {
    const CircleCase& c = GetParam();
    MakeWorld(false);
    engine::Transform* centre = Point("Centre", {1, 0, 20});
    RotateAround* rot = nullptr;
    AddMover("Circler", {0, 0, 0}, [&](engine::SceneObject* o) {
        rot = o->AddComponent<RotateAround>();
        rot->m_center = centre;
        rot->m_radius = 2.0f;
        rot->m_isClockwise = c.clockwise;
        rot->m_startAngle = c.startAngle;
        rot->m_isLookAt = true;
    });
    // Called directly, without starting play or running a frame, so both the position and the
    // heading must be set by this call alone.
    rot->ApplyStartPosition();
    EXPECT_TRUE(engine::Approximately(rot->transform()->position(), centre->position() + c.offsetAtZero * 2.0f, TOL));
    // Facing along the motion: a quarter turn further in the direction of travel.
    const Vector3 radial = c.offsetAtZero;
    // The quarter turn swaps the two ground components and negates one. For a clockwise start on
    // +x this gives (0, 0, -1), and the anticlockwise start on -x heads along -z as well.
    const Vector3 tangent = c.clockwise ? Vector3{radial.z, 0, -radial.x} : Vector3{-radial.z, 0, radial.x};
    EXPECT_TRUE(engine::Approximately(rot->transform()->forward(), tangent, TOL));
}

// The cases at 0 and 180 degrees lie on the mirror axis, where the position is the same for both
// directions, so there only the heading depends on the direction.
INSTANTIATE_TEST_SUITE_P(Behaviour, CircleStartTest,
                         ::testing::Values(CircleCase{true, 90.0f, {1, 0, 0}}, CircleCase{false, 90.0f, {-1, 0, 0}},
                                           CircleCase{true, 0.0f, {0, 0, 1}}, CircleCase{false, 180.0f, {0, 0, -1}}));

// The run of 48 frames covers almost one and a half turns, so the wrap at a full turn is included.
// Frame 9, for instance, is 8/64 s or a quarter turn, which puts the character 3 units along +x
// from the centre.
TEST_F(BehaviourTest, CircleFollowsTheAngleOfItsTurnTime) {
    MakeWorld(false);
    engine::Transform* centre = Point("Centre", {0, 0, 20});
    Enemy* e = AddMover("Circler", {0, 0, 0}, [&](engine::SceneObject* o) {
        auto* rot = o->AddComponent<RotateAround>();
        rot->m_center = centre;
        rot->m_radius = 3.0f;
        rot->m_rotateTime = 0.5f;
        rot->m_isClockwise = true;
    });
    StartPlaying(false);
    // Frame k (from 1) shows the angle of (k - 1) / 64 s, wrapped at the 0.5 s turn.
    for (int k = 1; k <= 48; ++k) {
        Step(1, S64);
        float t = (k - 1) * S64;
        // One subtraction is enough, because the largest time is 47/64 s, less than two turns of
        // 0.5 s.
        if (t >= 0.5f) t -= 0.5f;
        const float theta = t / 0.5f * 360.0f * engine::DEG_TO_RAD;
        const Vector3 expected = centre->position() + Vector3{std::sin(theta), 0, std::cos(theta)} * 3.0f;
        ASSERT_TRUE(engine::Approximately(e->transform()->position(), expected, 2e-3f)) << k;
    }
}

// The chaser starts 2 units from the ball with a sliding distance of 3, so the condition to slide
// already holds at the start.
TEST_F(BehaviourTest, ChaseStartingWithinTheSlidingDistanceSlidesAfterOneStep) {
    MakeWorld(false);
    // Detached from its parent, the ball stays where the test puts it instead of moving with
    // another object.
    m_ball->transform()->SetParent(nullptr);
    m_ball->transform()->SetPosition({0, 0, 10});
    MoveTowardBall* chase = nullptr;
    Enemy* e = AddMover("Chaser", {0, 0, 12}, [&](engine::SceneObject* o) {
        chase = o->AddComponent<MoveTowardBall>();
        chase->m_moveSpeed = 3.0f;
        chase->m_slidingDistance = 3.0f;
    });
    e->m_receiveDistance = 0.0f;  // let the slide run its course
    StartPlaying(true);
    Step(2);
    // The chase counts as finished once the slide begins; the slide itself goes on as a task owned
    // by the behaviour, so the two end at different times.
    EXPECT_TRUE(chase->isFinished());
    EXPECT_TRUE(e->isSliding());
    EXPECT_FALSE(e->isMoving());
    // One run step of 3 × frame time, then the slide heads 2.0 beyond the ball.
    const float afterRun = 12.0f - 3.0f * STEP;
    Step(1);
    EXPECT_LT(e->transform()->position().z, afterRun);
    // The slide is over when the chase owns no more tasks; waiting for that avoids tying the test
    // to the slide's duration.
    ASSERT_TRUE(StepUntil([&] { return m_engine->tasks().CountOf(chase) == 0; }, 120));
    // The chaser comes from z = 12 and the ball lies at z = 10, so 2.0 beyond the ball is z = 8.
    EXPECT_NEAR(e->transform()->position().z, 8.0f, TOL);
}

TEST_F(BehaviourTest, ASlideThatReachesTheBallTakesIt) {
    MakeWorld(false);
    m_ball->transform()->SetParent(nullptr);
    // The ball is released first, so the receiver checked at the end can only have been set during
    // this run.
    m_ball->UnReceive();
    m_ball->transform()->SetPosition({0.5f, 0, 10});
    Enemy* e = AddMover("Chaser", {0, 0, 12}, [&](engine::SceneObject* o) {
        auto* chase = o->AddComponent<MoveTowardBall>();
        chase->m_moveSpeed = 3.0f;
        chase->m_slidingDistance = 3.0f;
    });
    // The ball rests within this distance of the slide's path, so it can be taken while the slide
    // is still running, which the last check confirms.
    e->m_receiveDistance = 1.0f;
    e->m_searchRadius = -1.0f;  // no ball check of its own: only the slide's
    StartPlaying(true);
    ASSERT_TRUE(StepUntil([&] { return m_game->isGameOver(); }, 120)) << "the slide passes within reach of the ball";
    EXPECT_EQ(m_ball->receiveChara(), e);
    EXPECT_TRUE(e->isSliding());
}

// The wall stands between the chaser at z = 12 and the ball at the origin.
TEST_F(BehaviourTest, AChaserThatRunsIntoAWallStopsThereForGood) {
    MakeWorld(false);
    m_ball->transform()->SetParent(nullptr);
    m_ball->UnReceive();
    m_ball->transform()->SetPosition({0, 0, 0});
    AddBox("Wall", "Wall", {0, 1, 6}, {10, 2, 0.5f});
    MoveTowardBall* chase = nullptr;
    Enemy* e = AddMover("Chaser", {0, 0, 12}, [&](engine::SceneObject* o) {
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->m_size = {0.5f, 2, 0.5f};
        box->m_center = {0, 1, 0};
        o->AddComponent<engine::Rigidbody>()->m_isKinematic = true;
        chase = o->AddComponent<MoveTowardBall>();
        chase->m_moveSpeed = 3.0f;
        // The wall is about 6 units from the ball, far outside this sliding distance, so the
        // chaser meets it while running and not in a slide.
        chase->m_slidingDistance = 1.0f;
    });
    StartPlaying(true);
    ASSERT_TRUE(StepUntil([&] { return chase->isFinished(); }, 300));
    const Vector3 stopped = e->transform()->position();
    EXPECT_GT(stopped.z, 6.0f) << "it stops at the wall instead of running through it";
    EXPECT_FALSE(e->isSliding());
    Step(30);
    // Compared exactly, because a finished chase must not move the character at all, not even by a
    // small step.
    EXPECT_EQ(e->transform()->position(), stopped);
}

// The ball lies straight along +x from the defender, so turning to it is a clear quarter turn from
// the initial heading of +z.
TEST_F(BehaviourTest, AStandingDefenderLooksAtTheBallOnlyOncePlayHasStarted) {
    MakeWorld(false);
    m_ball->transform()->SetParent(nullptr);
    m_ball->transform()->SetPosition({5, 0, 10});
    Enemy* e = AddMover("Stander", {0, 0, 10}, [&](engine::SceneObject* o) { o->AddComponent<Idle>()->m_isLookAtBall = true; });
    StartPlaying(false);
    Step(5);
    EXPECT_TRUE(engine::Approximately(e->transform()->forward(), Vector3{0, 0, 1}, TOL)) << "before play it keeps its heading";
    m_game->GameStart();
    Step();
    EXPECT_TRUE(engine::Approximately(e->transform()->forward(), Vector3{1, 0, 0}, TOL));
}

// The chase is tied to the attacker with index 1: it stands still while attacker 0 has the turn,
// runs once attacker 1 becomes active, and ends for good when the turn moves away again.
TEST_F(BehaviourTest, ChaseWaitsForItsAttackerAndGivesUpWhenTheTurnPasses) {
    MakeWorld(false);
    m_ball->transform()->SetParent(nullptr);
    m_ball->transform()->SetPosition({0, 0, 0});
    MoveTowardBall* chase = nullptr;
    Enemy* e = AddMover("Chaser", {0, 0, 30}, [&](engine::SceneObject* o) {
        chase = o->AddComponent<MoveTowardBall>();
        chase->m_movePlayerIndex = 1;
    });
    StartPlaying(true);
    Step(5);
    EXPECT_NEAR(e->transform()->position().z, 30.0f, TOL);  // attacker 0 is active
    m_manager->SetActivePlayer(m_manager->GetPlayer(1));
    Step(5);
    EXPECT_TRUE(chase->isChasing());
    EXPECT_TRUE(e->isMoving());
    // Remembered before the turn passes, so the last check can show that no further step was taken
    // afterwards.
    const float z = e->transform()->position().z;
    EXPECT_LT(z, 30.0f);
    m_manager->SetActivePlayer(m_manager->GetPlayer(0));
    Step(5);
    EXPECT_TRUE(chase->isFinished());
    EXPECT_FALSE(e->isMoving());
    EXPECT_NEAR(e->transform()->position().z, z, TOL);
}

// Four set-ups are wrong in different ways: a leg time of zero, a start index past the end, an
// empty list and a negative turn time.
TEST_F(BehaviourTest, SceneErrorsAreReportedOnceAndLeaveTheBehaviourIdle) {
    MakeWorld(false);
    // Capturing starts before any mover exists, so an error is counted whether it is reported on
    // creation or in a later frame.
    engine::LogCapture log;
    Enemy* zeroTime = AddMover("ZeroTime", {0, 0, 0}, [&](engine::SceneObject* o) {
        auto* m = o->AddComponent<MoveStraight>();
        m->m_start = Point("A", {0, 0, 20});
        m->m_end = Point("B", {5, 0, 20});
        m->m_moveTime = 0.0f;
    });
    Enemy* badIndex = AddMover("BadIndex", {1, 0, 0}, [&](engine::SceneObject* o) {
        auto* m = o->AddComponent<MoveStraightPositions>();
        m->m_dataList.push_back({Point("P", {5, 0, 5}), 1.0f});
        // The list has a single entry, so 0 is the only valid index.
        m->m_startIndex = 1;
    });
    Enemy* empty = AddMover("Empty", {2, 0, 0}, [&](engine::SceneObject* o) { o->AddComponent<MoveStraightPositions>(); });
    Enemy* noTurn = AddMover("NoTurn", {3, 0, 0}, [&](engine::SceneObject* o) {
        auto* r = o->AddComponent<RotateAround>();
        r->m_center = Point("C", {0, 0, 20});
        r->m_rotateTime = -1.0f;
    });
    StartPlaying(false);
    Step(30);
    // Exactly four errors after 30 frames means one per behaviour, not one per frame.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 4);
    EXPECT_TRUE(log.Contains("MoveStraight.m_moveTime", engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("MoveStraightPositions.m_startIndex", engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("MoveStraightPositions.m_dataList", engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("RotateAround.m_rotateTime", engine::LogLevel::Error));
    // Each mover was created away from its configured points, so an unchanged position shows that
    // the behaviour neither placed nor moved it.
    EXPECT_TRUE(engine::Approximately(zeroTime->transform()->position(), {0, 0, 0}));
    EXPECT_TRUE(engine::Approximately(badIndex->transform()->position(), {1, 0, 0}));
    EXPECT_TRUE(engine::Approximately(empty->transform()->position(), {2, 0, 0}));
    EXPECT_TRUE(engine::Approximately(noTurn->transform()->position(), {3, 0, 0}));
    EXPECT_TRUE(zeroTime->IsMovingChara());  // still moving characters: never chosen to intercept
}

}  // namespace
}  // namespace strike::test
