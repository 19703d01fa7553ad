// The player manager: choice of receiver, aiming by input mode, power, kick input and the camera
// pose behind an attacker.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "game/ball/FieldManager.h"
#include "game/ball/GoalPost.h"
#include "tests/game/characters/AttackerFixture.h"

namespace strike::test {
namespace {

using engine::Vector3;

constexpr float TOL = 1e-4f;

// ---- receiver of a kick ----

struct ReceiverCase {
    // One row per kick. In the test the active attacker is players[0], so mate i is players[i + 1]
    // throughout.
    const char* name;
    std::vector<Vector3> mates;  // positions of team-mates after the active attacker
    // Flag i belongs to mate i. The list may be shorter than mates, and an empty one means nobody
    // has kicked, but a longer one would index past the end of players.
    std::vector<bool> kicked;
    int expected;                // index into mates, -1 = nobody
};

class ReceiverChoice : public AttackerFixture, public ::testing::WithParamInterface<ReceiverCase> {};

TEST_P(ReceiverChoice, PicksTheAttackerNearestToTheKick) {
    const ReceiverCase& c = GetParam();
    MakeGame(true);
    MakeCamera();
    std::vector<Player*> players{AddPlayer("Active", {0, 0, 0})};
    for (size_t i = 0; i < c.mates.size(); ++i) players.push_back(AddPlayer("Mate" + std::to_string(i), c.mates[i]));
    MakeManager(players);
    for (size_t i = 0; i < c.kicked.size(); ++i)
        if (c.kicked[i]) players[i + 1]->Shoot();
    // The ball body sits at the active attacker's ball holder: (0, 0.11, 0.5); the kick runs along +z.
    Player* got = m_manager->GetNearPlayer(Vector3{0, 0, 10});
    // A negative index has to become nullptr before the cast to size_t, which would turn -1 into a
    // huge number.
    Player* want = c.expected < 0 ? nullptr : players[static_cast<size_t>(c.expected) + 1];
    EXPECT_EQ(got, want);
}

// The kick of 10 along z puts the point one second ahead at z = 0.5 + 10 = 10.5, so both tied
// mates are 3 to the side of it. In the slice case the first mate is only 0.05 ahead of the ball:
// his distance from the line, 4, beats the other's 4.5 from the point, though he is himself over
// 10 from that point. The mate at z = 2000 is about 1990 away, which is beyond the limit of the
// choice.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiverChoice,
    ::testing::Values(
        ReceiverCase{"TieGoesToTheEarlier", {{3, 0, 10.5f}, {-3, 0, 10.5f}}, {}, 0},
        // Behind the ball and close to the line, yet measured from the point one second ahead.
        ReceiverCase{"BehindTheBall", {{0.2f, 0, -1}, {6, 0, 10.5f}}, {}, 1},
        // In the thin slice just ahead of the ball the distance from the kick line counts.
        ReceiverCase{"InTheShootLineSlice", {{4, 0, 0.55f}, {0, 0, 15}}, {}, 0},
        ReceiverCase{"KickedAttackerSkipped", {{0, 0, 10.5f}, {5, 0, 10.5f}}, {true, false}, 1},
        // The active attacker (10.5 from the point ahead) is nearer but never chosen.
        ReceiverCase{"ActiveAttackerSkipped", {{0, 0, 30}}, {}, 0},
        ReceiverCase{"TooFarForAnyone", {{0, 0, 2000}}, {}, -1}),
    [](const ::testing::TestParamInfo<ReceiverCase>& info) { return std::string(info.param.name); });

TEST_F(AttackerFixture, WaitSendsTeamMatesOnlyOnceTheBallCanBeSearched) {
    MakeGame(true);
    MakeCamera();
    Player* a = AddPlayer("A", {0, 0, 0});
    Player* b = AddPlayer("B", {0, 0, 30});
    Player* c = AddPlayer("C", {20, 0, 40});
    MakeManager({a, b, c});
    // The ball leaves its holder with its world pose kept. Only then is it marked as loose and
    // placed, so the position set below is not relative to a's feet.
    m_ball->transform()->SetParent(nullptr, true);
    m_ball->UnReceive();  // kicked: loose
    m_ball->transform()->SetPosition({0, 5, 45});
    m_ball->Shoot(Vector3::Zero());  // dropped from above: in flight, not searchable before it lands
    m_manager->turn().StartWait();
    Step(3);
    EXPECT_FALSE(b->isMoving());
    EXPECT_FALSE(c->isMoving());

    // Nobody within search range: only the nearest (b, 15 away; a is active) runs, and keeps
    // its run from frame to frame.
    m_ball->EndAction();  // the flight is over: searchable
    // Seen from above, the ball at (0, 45) is 15 from b and about 20.6 from c, so b alone is sent.
    Step();
    ASSERT_TRUE(b->isMoving());
    EXPECT_FALSE(c->isMoving());
    // Comparing handles tells one continuing run from a run restarted in each frame, which
    // isMoving() alone could not show.
    const engine::TaskHandle run = b->currAction();
    Step(2);
    EXPECT_EQ(b->currAction(), run);
    EXPECT_TRUE(run.IsRunning());

    // The ball rolls next to c: c is an idle searcher within range and runs too.
    m_ball->transform()->SetPosition({20, 0, 42});
    // The ball is now 2 from c. Sending c does not call b back, although b is no longer the
    // nearest.
    Step();
    EXPECT_TRUE(c->isMoving());
    EXPECT_TRUE(b->isMoving());
    EXPECT_FALSE(a->isMoving());
}

// ---- aiming ----

class Aiming : public AttackerFixture {
protected:
    void StartTurn() { m_manager->turn().StartIdle(); }
    // The pointer event is only queued, and the step that follows lets one frame consume it. Each
    // call of this helper or of MoveTo therefore stands for exactly one frame, which the per-frame
    // turning test counts on.
    void Press(float x, float y) {
        m_device->QueuePointerDown({x, y});
        Step();
    }
    void MoveTo(float x, float y) {
        m_device->QueuePointerMove({x, y});
        Step();
    }
    // The angle is signed about the up axis: positive when the attacker has turned to his right,
    // negative to his left.
    float HeadingFromInitial(Player* p) {
        return Vector3::SignedAngle(p->initialForward(), p->transform()->forward(), Vector3::Up());
    }
};

TEST_F(Aiming, PowerFollowsTheVerticalDragAndClamps) {
    MakeGame(true);
    MakeCamera();
    Player* a = AddPlayer("A", {0, 0, 0});
    MakeManager({a, AddPlayer("B", {0, 0, 10})});
    m_manager->m_distMax = 0.5f;  // the full range is half a screen height: ±320 px around the press
    StartTurn();
    Press(360, 500);
    EXPECT_TRUE(m_manager->isTouch());
    EXPECT_FLOAT_EQ(m_manager->chargeRatio(), 0.0f) << "the press frame does no aiming";
    struct Row {
        float y;
        float ratio;
    };
    // The ratio is 0.5 + (y - 500) / 640, clamped to 0..1. For y = 660 that is 0.5 + 160 / 640 =
    // 0.75, and y = 820 already reaches 1. The drag counts from the press, not from the previous
    // frame, so the order of the rows does not matter.
    for (Row r : {Row{500, 0.5f}, Row{660, 0.75f}, Row{820, 1.0f}, Row{1000, 1.0f}, Row{180, 0.0f}, Row{0, 0.0f}}) {
        SCOPED_TRACE(r.y);
        MoveTo(360, r.y);
        EXPECT_NEAR(m_manager->chargeRatio(), r.ratio, TOL);
    }
    MoveTo(360, 820);
    const Vector3 v = m_manager->CalcVelocity();
    EXPECT_NEAR(v.Magnitude(), m_manager->m_forceMax, TOL);
    // The vertical share of the velocity is the sine of its elevation, so asin gives back the kick
    // angle in degrees.
    EXPECT_NEAR(std::asin(v.y / v.Magnitude()) * engine::RAD_TO_DEG, m_manager->m_kickAngle, 1e-3f);
    EXPECT_NEAR(v.x, 0.0f, TOL);
    EXPECT_GT(v.z, 0.0f);
    EXPECT_EQ(m_manager->GetGravity(), (Vector3{0, -2, 0}));
}

TEST_F(Aiming, TheShotAlwaysHasFullPowerAndNoGravity) {
    MakeGame(true);
    MakeCamera();
    Player* a = AddPlayer("A", {0, 0, 0});
    // With a alone in the list he is also the last attacker, which makes this kick a shot instead
    // of a pass.
    MakeManager({a});
    StartTurn();
    Press(360, 500);
    MoveTo(360, 100);  // a downward drag would lower a pass's power
    EXPECT_TRUE(m_manager->isLastPlayer());
    EXPECT_FLOAT_EQ(m_manager->chargeRatio(), 1.0f);
    const Vector3 v = m_manager->CalcVelocity();
    EXPECT_NEAR(v.Magnitude(), m_manager->m_forceMax * m_manager->m_lastPlayerForceRatio, TOL);
    EXPECT_NEAR(std::asin(v.y / v.Magnitude()) * engine::RAD_TO_DEG, m_manager->m_lastPlayerKickAngle, 1e-3f);
    EXPECT_EQ(m_manager->GetGravity(), Vector3::Zero());
}

TEST_F(Aiming, ModeOneSetsTheHeadingWithinSixtyDegreesOfTheInitialOne) {
    MakeGame(true, true);
    MakeCamera();
    Player* a = AddPlayer("A", {0, 0, 0});
    MakeManager({a, AddPlayer("B", {0, 0, 10})});
    StartTurn();
    Press(360, 400);
    struct Row {
        float x;
        float angle;
    };
    // The heading follows the finger's position and does not add up over frames: 180 px to the
    // right gives 30 degrees and 360 px gives 60. The jump from 720 to 0 swings from 60 to -60 in
    // a single frame, and returning to 360 restores the initial heading.
    for (Row r : {Row{540, 30}, Row{720, 60}, Row{0, -60}, Row{180, -30}, Row{360, 0}}) {
        SCOPED_TRACE(r.x);
        MoveTo(r.x, 400);
        EXPECT_NEAR(HeadingFromInitial(a), r.angle, 1e-2f);
    }
}

TEST_F(Aiming, ModeZeroTurnsPerFrameOutsideTheDeadZoneAlsoInSlowMotion) {
    MakeGame(true, false);
    MakeCamera();
    Player* a = AddPlayer("A", {0, 0, 0});
    MakeManager({a, AddPlayer("B", {0, 0, 10})});
    StartTurn();
    // 0.049 × 720 is about 35.3 px, just inside the 36 px dead zone. The moves below hold the
    // finger equally far on the other side.
    Press(360 + 0.049f * 720, 400);  // less than 5% of the width from the centre
    for (int i = 0; i < 5; ++i) MoveTo(360 - 0.049f * 720, 400);
    EXPECT_NEAR(HeadingFromInitial(a), 0.0f, 1e-3f);
    // Aiming has slowed the game time by now. The turns below must still be whole multiples of
    // m_rotateAngleFixed, so the turn may not be scaled by the frame's game time.
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), m_game->m_slowTimeScale);
    for (int i = 0; i < 5; ++i) MoveTo(720, 400);  // right edge: m_rotateAngleFixed per frame
    EXPECT_NEAR(HeadingFromInitial(a), 5 * m_manager->m_rotateAngleFixed, 1e-2f);
    // One frame at the left edge takes one step back from the five made to the right, leaving
    // four.
    MoveTo(0, 400);
    EXPECT_NEAR(HeadingFromInitial(a), 4 * m_manager->m_rotateAngleFixed, 1e-2f);
}

TEST_F(Aiming, ModeTwoFacesTheGroundPointUnderTheFinger) {
    MakeGame(false);
    MakeCamera();
    Player* a = AddPlayer("A", {0, 0, 0});
    MakeManager({a, AddPlayer("B", {0, 0, 10})});
    StartTurn();
    Press(460, 300);
    // The ray is taken before the aiming frame, because that frame shifts the camera's sideways
    // offset and the same screen point would then meet the ground elsewhere.
    const engine::Ray ray = m_camera->ScreenPointToRay({460, 300});
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast(ray, hit, 1000, engine::LayerMask::GetMask({"Field"})));
    const float offsetBefore = m_cameraControl->offsetH();
    MoveTo(460, 300);
    Vector3 want = hit.point - a->transform()->position();
    // Only the heading is compared, so the height difference between the hit point and the
    // attacker is dropped.
    want.y = 0;
    EXPECT_LT(AngleBetween(a->transform()->forward(), want), 0.05f);
    // f = 0.28: no camera turn, but the sideways offset moves by f × 0.125.
    EXPECT_NEAR(m_cameraControl->offsetH() - offsetBefore, (460.0f / 720.0f - 0.5f) * 2.0f * 0.125f, TOL);
}

TEST_F(Aiming, ReleaseRightAfterThePressKeepsTheOldPowerAndInputWaitsForTheCamera) {
    MakeGame(true);
    MakeCamera();
    Player* a = AddPlayer("A", {0, 0, 0});
    Player* b = AddPlayer("B", {0, 0, 10});
    Player* c = AddPlayer("C", {5, 0, 20});
    MakeManager({a, b, c});
    m_manager->m_distMax = 0.5f;
    StartTurn();
    Press(360, 500);
    // A drag of 160 px from the press leaves a power of 0.75. This differs from the 0.5 that an
    // unmoved finger would give, so the last check can tell an old power from a new one.
    MoveTo(360, 660);
    ASSERT_NEAR(m_manager->chargeRatio(), 0.75f, TOL);
    m_device->QueuePointerUp({360, 660});
    Step();
    EXPECT_TRUE(a->isKicked());
    EXPECT_FALSE(m_manager->isTouch());
    EXPECT_EQ(m_manager->touchStartPos(), Vector3::Zero());

    // b takes the ball: the camera glides to it and the new turn ignores the press meanwhile.
    b->Receive(m_ball);
    m_ball->Receive(b);
    m_manager->ReceivedBall(b);
    EXPECT_EQ(m_manager->activePlayer(), b);
    ASSERT_TRUE(m_cameraControl->isChangingCamera());
    Press(360, 300);
    EXPECT_FALSE(m_manager->isTouch()) << "a press during the camera change is ignored";
    ASSERT_TRUE(StepUntil([&] { return !m_cameraControl->isChangingCamera(); }, 60));
    ASSERT_TRUE(StepUntil([&] { return m_manager->isTouch(); }, 3)) << "a held finger starts aiming once the glide ends";
    // The wait above stops in the very frame in which the touch begins, so this release arrives
    // before a frame could aim.
    m_device->QueuePointerUp({360, 300});
    Step();
    EXPECT_TRUE(b->isKicked());
    EXPECT_NEAR(m_manager->chargeRatio(), 0.75f, TOL) << "no aiming frame ran, so the last kick's power is used";
}

TEST_F(Aiming, InputTestModeKicksOnTheSecondPress) {
    MakeGame(true);
    m_game->m_isInputTestMode = true;
    MakeCamera();
    Player* a = AddPlayer("A", {0, 0, 0});
    MakeManager({a, AddPlayer("B", {0, 0, 10})});
    StartTurn();
    Press(360, 500);
    // In this mode lifting the finger does not kick: the touch lasts through the release, and
    // aiming goes on until the next press.
    m_device->QueuePointerUp({360, 500});
    Step(3);
    EXPECT_TRUE(m_manager->isTouch());
    EXPECT_FALSE(a->isKicked());
    Press(360, 500);
    EXPECT_TRUE(a->isKicked());
}

// ---- camera pose behind an attacker ----

struct PoseCase {
    const char* name;
    Vector3 position;
    Player::Direction direction;
    float yaw;  // expected heading from the initial forward, degrees
};

class CameraPose : public AttackerFixture, public ::testing::WithParamInterface<PoseCase> {};

// MakeCamera is not called here, since the pose is worked out from the attacker and the manager's
// settings without a camera rig.
TEST_P(CameraPose, SitsBehindAndAboveLookingDown) {
    const PoseCase& c = GetParam();
    MakeGame(true);
    Player* p = AddPlayer("P", c.position, {0, 0, 1}, c.direction);
    MakeManager({p}, p, false);
    Vector3 pos;
    engine::Quaternion rot;
    ASSERT_TRUE(m_manager->CalcCameraInfo(0, pos, rot));
    const Vector3 fwd = rot * Vector3::Forward();
    // Looking down makes the forward vector's y negative, hence the minus sign to get a positive
    // downward pitch.
    EXPECT_NEAR(std::asin(-fwd.y) * engine::RAD_TO_DEG, m_manager->m_rotateAngle, 1e-3f);
    // Flattening the view direction separates the yaw from the pitch, so each can be checked
    // alone.
    const Vector3 flat = Vector3{fwd.x, 0, fwd.z}.Normalized();
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), flat, Vector3::Up()), c.yaw, 1e-3f);
    // The offset is turned by the full rotation, pitch included. It is thus given in the camera's
    // own axes, and a change of pitch also moves the camera.
    const Vector3 want = c.position + rot * m_manager->m_offsetPos;
    EXPECT_NEAR(Vector3::Distance(pos, want), 0.0f, TOL);
    EXPECT_GT(pos.y, 4.0f);
    EXPECT_LT(Vector3::Dot(pos - c.position, flat), -15.0f) << "the camera is behind the attacker";
}

// An explicit direction sets the yaw whatever the attacker's x is. Auto goes by the sign of x: -1
// gives -5 degrees, while 0 counts as the right side and gives 5.
INSTANTIATE_TEST_SUITE_P(
    Directions, CameraPose,
    ::testing::Values(PoseCase{"Center", {2, 0, 3}, Player::Direction::Center, 0},
                      PoseCase{"Left", {2, 0, 3}, Player::Direction::Left, -5},
                      PoseCase{"Right", {2, 0, 3}, Player::Direction::Right, 5},
                      PoseCase{"AutoAtZeroIsRight", {0, 0, 3}, Player::Direction::Auto, 5},
                      PoseCase{"AutoLeftOfCentre", {-1, 0, 3}, Player::Direction::Auto, -5}),
    [](const ::testing::TestParamInfo<PoseCase>& info) { return std::string(info.param.name); });

TEST_F(AttackerFixture, CameraPoseRefusesAnIndexOutsideTheList) {
    MakeGame(true);
    Player* p = AddPlayer("P", {1, 0, 1});
    MakeManager({p}, p, false);
    // Both outputs start with values other than the defaults, so the checks show that a refused
    // index resets them instead of leaving them untouched.
    Vector3 pos{1, 2, 3};
    engine::Quaternion rot = engine::Quaternion::Euler(10, 20, 30);
    EXPECT_FALSE(m_manager->CalcCameraInfo(1, pos, rot));
    EXPECT_EQ(pos, Vector3::Zero());
    EXPECT_EQ(rot, engine::Quaternion::Identity());
    EXPECT_FALSE(m_manager->CalcCameraInfo(-1, pos, rot));
}

TEST_F(AttackerFixture, FreeCameraOfTheLastAttackerLooksAtTheOneGoalPoint) {
    MakeGame(false);
    engine::SceneObject* goalObj = engine::SceneObject::Create("Goal");
    // The object stays inactive until the goal point and the goal post are filled in, so it is
    // switched on fully wired.
    goalObj->SetActive(false);
    engine::SceneObject* point = engine::SceneObject::Create("Point");
    point->transform()->SetPosition({10, 3, 30});
    GoalPost* goal = goalObj->AddComponent<GoalPost>();
    goal->m_goalPointList.emplace_back(point->transform());
    goalObj->AddComponent<FieldManager>()->m_goalPost = goal;
    goalObj->SetActive(true);
    Player* a = AddPlayer("A", {0, 0, 0});
    Player* b = AddPlayer("B", {-4, 0, 12});
    MakeManager({a, b}, b, false);
    Vector3 pos;
    engine::Quaternion rot;
    ASSERT_TRUE(m_manager->CalcCameraInfo(1, pos, rot));
    const Vector3 fwd = rot * Vector3::Forward();
    // From b at (-4, 0, 12) to the goal point at (10, 3, 30) the ground direction is (14, 0, 18).
    // The point's height of 3 does not affect the pitch, which stays at m_rotateAngle.
    EXPECT_LT(AngleBetween(Vector3{fwd.x, 0, fwd.z}, Vector3{14, 0, 18}), 0.05f);
    EXPECT_NEAR(std::asin(-fwd.y) * engine::RAD_TO_DEG, m_manager->m_rotateAngle, 1e-3f);
}

// ---- content errors ----

TEST_F(AttackerFixture, StageWithoutAttackersIsReportedAndDoesNotCrash) {
    MakeGame(true);
    MakeCamera();
    // The capture has to exist before MakeManager, because the error is logged during that call.
    engine::LogCapture log;
    MakeManager({});
    EXPECT_TRUE(log.Contains("m_playerList", engine::LogLevel::Error));
    m_manager->turn().StartIdle();
    // Press and release are both queued before the first step, so a whole tap goes through a turn
    // that has no active attacker.
    m_device->QueuePointerDown({360, 400});
    m_device->QueuePointerUp({360, 400});
    Step(3);
    EXPECT_EQ(m_manager->activePlayer(), nullptr);
    EXPECT_EQ(m_manager->CalcVelocity(), Vector3::Zero());
}

TEST_F(AttackerFixture, LastAttackerOutsideTheListIsReported) {
    MakeGame(true);
    MakeCamera();
    Player* a = AddPlayer("A", {0, 0, 0});
    Player* stranger = AddPlayer("Stranger", {0, 0, 5});
    engine::LogCapture log;
    MakeManager({a, AddPlayer("B", {0, 0, 10})}, stranger);
    EXPECT_TRUE(log.Contains("m_lastPlayer", engine::LogLevel::Error));
    EXPECT_EQ(m_manager->activePlayer(), a) << "the stage still plays its passes";
    EXPECT_EQ(m_ball->receiveChara(), a) << "and the first attacker has the ball";
}

TEST_F(AttackerFixture, SetupPlacesTheCameraBehindTheFirstAttackerWhateverTheIndexSaid) {
    MakeGame(true);
    MakeCamera();
    Player* a = AddPlayer("A", {0, 0, 0});
    // b stands elsewhere and faces +x, so a camera placed for index 1 would end up clearly away
    // from the pose expected for a.
    Player* b = AddPlayer("B", {6, 0, 10}, {1, 0, 0});
    MakeManager({a, b}, nullptr, false);
    // A leftover index, which Setup must put back to 0 before it places the camera.
    m_manager->m_playerIndex = 1;
    m_manager->Setup();
    EXPECT_EQ(m_manager->m_playerIndex, 0);
    Vector3 pos;
    engine::Quaternion rot;
    ASSERT_TRUE(m_manager->CalcCameraInfo(0, pos, rot));
    EXPECT_LT(Vector3::Distance(m_cameraControl->transform()->position(), pos), TOL);
}

}  // namespace
}  // namespace strike::test
