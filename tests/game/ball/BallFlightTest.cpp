// Ball flight: the closed-form path and its clock, rebound chains and their damping, goals and
// the goal check, the height limit.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Clock.h"
#include "tests/game/ball/BallFixture.h"

namespace strike::test {
namespace {

using engine::Vector3;

constexpr float POS_TOL = 1e-3f;

class BallFlightTest : public BallFixture {};

TEST_F(BallFlightTest, PassFollowsTheClosedFormOnTheFlightClock) {
    MakeWorld(false);
    const Vector3 start{0, 3, 0};
    const Vector3 v{1, 2, 3};
    const Vector3 g{0, -2, 0};
    Kick(start, v);
    EXPECT_TRUE(m_ball->isMoving());
    EXPECT_FALSE(m_ball->canSearch());

    // The set-up frame does not move the ball; from the next frame on t grows by 2 × frame time.
    EXPECT_TRUE(engine::Approximately(BallBodyPosition(), start, POS_TOL));
    for (int n = 1; n <= 40; ++n) {
        Step(1);
        const float t = n * CLOCK_STEP;
        const Vector3 expected = start + v * t + g * (0.5f * t * t);
        ASSERT_TRUE(engine::Approximately(BallBodyPosition(), expected, POS_TOL))
            << "frame " << n << ": " << BallBodyPosition().y << " vs " << expected.y;
    }
}

TEST_F(BallFlightTest, FlightClockFollowsGameTimeButTheSpinDoesNot) {
    MakeWorld(false);
    const Vector3 start{0, 3, 0};
    const Vector3 v{0, 0, 3};
    Kick(start, v);
    m_engine->clock().SetTimeScale(0.5f);
    const engine::Quaternion before = m_ball->centerTf()->rotation();
    Step(10);
    // The first frame after the kick still uses the clock step taken at full speed.
    const float t = CLOCK_STEP + 9 * CLOCK_STEP * 0.5f;
    EXPECT_NEAR(BallBodyPosition().z, v.z * t, POS_TOL);
    EXPECT_NEAR(BallBodyPosition().y, start.y - t * t, POS_TOL);
    // 25 degrees per frame about the horizontal axis at right angles to the launch direction.
    EXPECT_NEAR(engine::Quaternion::Angle(before, m_ball->centerTf()->rotation()), 360.0f - 250.0f, 0.5f);
}

TEST_F(BallFlightTest, LastAttackerShotFliesStraightAndReboundsAtFullSpeed) {
    MakeWorld(true);
    AddBox("Wall", "Wall", {0, 1, 6}, {20, 2, 0.2f});  // front face at z = 5.9
    Step(1);
    const Vector3 start{0, 1, 0};
    const Vector3 v{0, 0, 6};
    Kick(start, v);
    for (int n = 1; n <= 12; ++n) {
        Step(1);
        ASSERT_TRUE(engine::Approximately(BallBodyPosition(), start + v * (n * CLOCK_STEP), POS_TOL)) << n;
    }
    ASSERT_TRUE(StepUntil([&] { return m_ball->segmentVelocity().z < 0.0f; }, 60));
    EXPECT_NEAR(m_ball->segmentVelocity().Magnitude(), v.Magnitude(), 1e-4f);
    EXPECT_NEAR(m_ball->segmentVelocity().z, -6.0f, 1e-4f);
    EXPECT_NEAR(BallBodyPosition().y, 1.0f, POS_TOL);  // still no gravity
    EXPECT_LT(BallBodyPosition().z, 5.9f - BALL_RADIUS + POS_TOL);
    EXPECT_TRUE(m_ball->isMoving());
}

TEST_F(BallFlightTest, PassReboundsLoseThirtyPercentUntilTheCutOff) {
    MakeWorld(false);
    const Vector3 start{0, 0.5f, 0};
    Kick(start, {0, -1, 0});  // straight down onto the pitch
    EXPECT_FALSE(m_ball->canSearch()) << "a kicked ball is not up for searching before it touches anything";
    ASSERT_TRUE(StepUntil([&] { return m_ball->segmentVelocity().y > 0.0f; }, 600));
    EXPECT_TRUE(m_ball->isMoving());
    EXPECT_TRUE(m_ball->canSearch()) << "from its first rebound on it is";
    m_ball->EndAction();
    Kick(start, {0, -1, 0});
    std::vector<float> speeds{m_ball->segmentVelocity().Magnitude()};
    ASSERT_TRUE(StepUntil([&] {
        const float s = m_ball->segmentVelocity().Magnitude();
        if (s != speeds.back()) speeds.push_back(s);
        return !m_ball->isMoving();
    }, 6000));
    // 1 × 0.7^k stays above 0.01 up to k = 12; the 13th rebound would be 0.0097 and ends the flight.
    ASSERT_EQ(speeds.size(), 13u);
    for (size_t k = 1; k < speeds.size(); ++k) EXPECT_NEAR(speeds[k] / speeds[k - 1], 0.7f, 1e-4f) << k;
    EXPECT_GT(speeds.back(), 0.01f);
    EXPECT_LE(speeds.back() * 0.7f, 0.01f);
    EXPECT_TRUE(m_ball->canSearch());
    EXPECT_NEAR(BallBodyPosition().y, BALL_RADIUS, 0.02f);
}

// Goal geometry: a goal line box across the goal mouth and a crossbar (layer "Goal") above it,
// z 9.9..10.1, bottom at y = 1.2. The shot rises along (0, 0.3, 1) so the top of the sphere meets
// the crossbar's underside in the step that also crosses a goal line at z = 9.96.
class GoalTest : public BallFixture {
protected:
    void MakeGoal(float goalLineZ) {
        MakeWorld(true);
        AddBox("Crossbar", "Goal", {0, 1.3f, 10}, {6, 0.2f, 0.2f});
        AddBox("GoalLine", "GoalLine", {0, 0.6f, goalLineZ + 0.01f}, {6, 1.2f, 0.02f});
        Step(1);
        m_game->GameStart();
    }
    static Vector3 RisingShot() { return Vector3{0, 0.3f, 1}.Normalized() * 15.0f; }
};

TEST_F(GoalTest, CleanCrossingScores) {
    MakeGoal(9.96f);
    Kick({0, 0.3f, 8}, {0, 0, 15});
    ASSERT_TRUE(StepUntil([&] { return m_game->isGoal(); }, 30));
    EXPECT_FALSE(m_game->isGameOver());
    EXPECT_FALSE(m_game->isGameStart());
    Step(30);  // no goal check was started: the attempt stays won
    EXPECT_FALSE(m_game->isGameOver());
}

TEST_F(GoalTest, CrossingWhileTouchingTheFrameIsNoGoalAndTheCheckLosesAfterAQuarterSecond) {
    MakeGoal(9.96f);
    Kick({0, 0.49f, 8}, RisingShot());
    ASSERT_TRUE(StepUntil([&] { return m_ball->segmentVelocity().y < 0.0f; }, 30));  // off the crossbar
    EXPECT_FALSE(m_game->isGoal());
    const float hit = engine::Time::GameTime();
    ASSERT_TRUE(StepUntil([&] { return m_game->isGameOver(); }, 60));
    EXPECT_NEAR(engine::Time::GameTime() - hit, 0.25f, 2.0f * STEP);
    EXPECT_FALSE(m_game->isGoal());
}

TEST_F(GoalTest, GoalWithinTheCheckTimeAfterAFrameHitStillWins) {
    MakeGoal(10.3f);  // the line lies beyond the crossbar: the ball glances down and crosses it
    Kick({0, 0.49f, 8}, RisingShot());
    ASSERT_TRUE(StepUntil([&] { return m_game->isGoal(); }, 30));
    Step(30);
    EXPECT_FALSE(m_game->isGameOver());
}

// A shot into the goal: it crosses the line, meets the back of the goal (z = 11) and falls onto
// the floor of the goal mouth (z 9..11). From the goal on, the ball falls under the default
// gravity although the last attacker's shot flew straight, and its rebounds are damped by the
// goal state and what it touched: off the back net in the scoring segment 10% is kept, later
// off the net 30%, off the pitch 70% (never the shot's 100%).
struct IntoTheNetCase {
    const char* name;
    const char* floorLayer;
    float afterNet;  // speed kept by the rebound off the floor, and every later one
};

class IntoTheNet : public GoalTest, public ::testing::WithParamInterface<IntoTheNetCase> {};

TEST_P(IntoTheNet, ReboundsFallAndAreDampedByTheGoalStateAndTheSurface) {
    const IntoTheNetCase& k = GetParam();
    MakeGoal(9.96f);
    AddBox("BackNet", "GoalNet", {0, 1, 11.1f}, {6, 2, 0.2f});
    AddBox("Floor", k.floorLayer, {0, 0.005f, 10}, {6, 0.01f, 2});
    Step(1);
    Kick({0, 0.5f, 8}, {0, 0, 15});
    std::vector<float> speeds{m_ball->segmentVelocity().Magnitude()};
    bool searchable = false;
    ASSERT_TRUE(StepUntil([&] {
        const float s = m_ball->segmentVelocity().Magnitude();
        if (s != speeds.back()) speeds.push_back(s);
        searchable = searchable || m_ball->canSearch();
        return speeds.size() >= 4 || !m_ball->isMoving();
    }, 600)) << "after the net the ball must come down onto the floor";
    EXPECT_TRUE(m_game->isGoal());
    EXPECT_FALSE(searchable) << "a ball in the goal is up for nobody";
    ASSERT_GE(speeds.size(), 4u);
    EXPECT_NEAR(speeds[1] / speeds[0], 0.1f, 1e-4f) << "off the net in the scoring segment";
    EXPECT_NEAR(speeds[2] / speeds[1], k.afterNet, 1e-4f);
    EXPECT_NEAR(speeds[3] / speeds[2], k.afterNet, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Ball, IntoTheNet,
                         ::testing::Values(IntoTheNetCase{"NetOnTheFloor", "GoalNet", 0.3f},
                                           IntoTheNetCase{"PitchUnderTheGoal", "Field", 0.7f}),
                         [](const ::testing::TestParamInfo<IntoTheNetCase>& info) { return std::string(info.param.name); });

TEST_F(BallFlightTest, HeightLimitLosesTheAttemptButTheBallFliesOn) {
    MakeWorld(true);
    m_game->GameStart();
    Kick({0, 5.5f, 0}, {0, 3, 0});
    ASSERT_TRUE(StepUntil([&] { return m_game->isGameOver(); }, 30));
    EXPECT_GE(BallBodyPosition().y, 6.0f);
    EXPECT_TRUE(m_ball->isMoving());
}

}  // namespace
}  // namespace strike::test
