// The camera rig: follow and look-at motions, the sideways offset, the camera change.
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "tests/game/characters/AttackerFixture.h"

namespace strike::test {
namespace {

using engine::Quaternion;
using engine::Vector3;

// These tests drive one CameraControl through its motions and compare its transform with a pose
// worked out in the test. Each builds the game first, then the camera, then a bare target or
// attackers with their manager, starts a motion and steps frames. The flag given to MakeGame
// decides how the sideways offset behaves: with false MoveX shifts it, with true it follows the
// active attacker's facing preference. Expected values that depend on frame time are read after
// the step, because the step sets it.
class CameraControlTest : public AttackerFixture {
protected:
    engine::Transform* MakeTarget(Vector3 at) {
        engine::SceneObject* o = engine::SceneObject::Create("Target");
        o->transform()->SetPosition(at);
        return o->transform();
    }
};

// The target's step differs in every frame, and its height rises until frame 15 (0.3 - 0.02 * 15 =
// 0) and then falls. A follow that lagged or smoothed would drift past the 1e-4 tolerance, so the
// offset has to be restored within the same frame.
TEST_F(CameraControlTest, FollowKeepsTheOffsetToTheTarget) {
    MakeGame(false);
    CameraControl* cam = MakeCamera();
    cam->transform()->SetPosition({1, 5, -20});
    const Quaternion turn = cam->transform()->rotation();
    engine::Transform* target = MakeTarget({0, 0.11f, 0.5f});
    const Vector3 offset = cam->transform()->position() - target->position();
    cam->StartFollowCamera(target);
    for (int i = 1; i <= 30; ++i) {
        target->SetPosition(target->position() + Vector3{0.05f * i, 0.3f - 0.02f * i, 0.4f});
        Step();
        EXPECT_NEAR(Vector3::Distance(cam->transform()->position() - target->position(), offset), 0.0f, 1e-4f);
    }
    EXPECT_EQ(cam->transform()->rotation(), turn);
}

// The expected path is rebuilt beside the camera: a point starts on the target and each frame
// closes m_speed * FrameTime of the remaining gap. The target starts at the origin, so that point
// is also the camera's displacement from its start. The target ends at z = 40, so the last check
// lets the camera cover less than 1 unit.
TEST_F(CameraControlTest, LookAtLagsByTheCatchUpRate) {
    MakeGame(false);
    CameraControl* cam = MakeCamera();
    engine::Transform* target = MakeTarget({0, 0, 0});
    const Vector3 start = cam->transform()->position();
    cam->StartLookAtCamera(target);
    Vector3 lagging = target->position();
    for (int i = 1; i <= 20; ++i) {
        target->SetPosition({0, 0, 2.0f * i});
        Step();
        lagging += (target->position() - lagging) * (cam->m_speed * engine::Time::FrameTime());
        EXPECT_NEAR(Vector3::Distance(cam->transform()->position(), start + lagging), 0.0f, 1e-4f);
    }
    EXPECT_GT(target->position().z - (cam->transform()->position().z - start.z), 39.0f) << "it falls far behind";
}

TEST_F(CameraControlTest, LookAtRunsOnGameTimeSoTheHitStopAlmostFreezesIt) {
    // The same frames with the target running away: at the hit stop's time scale the camera
    // covers about a hundredth of the way it covers at normal speed.
    float moved[2] = {};
    const float scales[2] = {1.0f, 0.01f};
    MakeGame(false);
    CameraControl* cam = MakeCamera();
    for (int k = 0; k < 2; ++k) {
        engine::Transform* target = MakeTarget({0, 0, 0});
        // The camera is not put back between rounds, so each round measures from where it begins.
        // The fresh target at the origin gives both rounds the same run.
        const Vector3 start = cam->transform()->position();
        engine::Time::SetTimeScale(scales[k]);
        cam->StartLookAtCamera(target);
        for (int i = 1; i <= 10; ++i) {
            target->SetPosition({0, 0, 2.0f * i});
            Step();
        }
        moved[k] = Vector3::Distance(cam->transform()->position(), start);
        // Ends the first look-at before the second round takes a new target and time scale.
        cam->EndAction();
    }
    // Without real movement at normal speed the ratio below would mean nothing. The limit of 0.02
    // is twice the expected hundredth, which leaves room for the lag not being exactly
    // proportional.
    ASSERT_GT(moved[0], 0.1f);
    EXPECT_GT(moved[1], 0.0f);
    EXPECT_LT(moved[1], 0.02f * moved[0]);
}

// Moves add up before they are clamped: 0.3 + 0.3 = 0.6 becomes 0.5, then 0.5 - 2.0 = -1.5 becomes
// -0.5. The offset is applied to the local position of the child m_camera, not to the rig.
TEST_F(CameraControlTest, MoveXClampsWithTheFreeCamera) {
    MakeGame(false);
    CameraControl* cam = MakeCamera();
    cam->MoveX(0.3f);
    cam->MoveX(0.3f);
    EXPECT_FLOAT_EQ(cam->offsetH(), 0.5f);
    cam->MoveX(-2.0f);
    EXPECT_FLOAT_EQ(cam->offsetH(), -0.5f);
    EXPECT_EQ(cam->m_camera->localPosition(), (Vector3{-0.5f, 0, 0}));
}

// One row of the table: the attacker's preference and starting x, and the offset expected from
// them. The name becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
struct FixedOffsetCase {
    const char* name;
    Player::Direction direction;
    float x;
    float offset;
};

class FixedOffset : public CameraControlTest, public ::testing::WithParamInterface<FixedOffsetCase> {};

// The move of -0.3 equals no expected offset, so a move that leaked through would show in every
// row.
TEST_P(FixedOffset, FollowsTheFacingPreference) {
    const FixedOffsetCase& c = GetParam();
    MakeGame(true);
    CameraControl* cam = MakeCamera();
    Player* p = AddPlayer("P", {c.x, 0, 0}, {0, 0, 1}, c.direction);
    MakeManager({p});
    cam->MoveX(-0.3f);  // whatever the move
    EXPECT_FLOAT_EQ(cam->offsetH(), c.offset);
    EXPECT_FLOAT_EQ(cam->m_camera->localPosition().x, c.offset);
}

// Left and Right expect the same 0.5 limits that the free camera is clamped to, with opposite
// signs. Only the Auto row starts away from x = 0, and at x = -2 it expects the same offset as
// Left.
INSTANTIATE_TEST_SUITE_P(Directions, FixedOffset,
                         ::testing::Values(FixedOffsetCase{"Left", Player::Direction::Left, 0, 0.5f},
                                           FixedOffsetCase{"Right", Player::Direction::Right, 0, -0.5f},
                                           FixedOffsetCase{"Center", Player::Direction::Center, 0, 0.0f},
                                           FixedOffsetCase{"None", Player::Direction::None, 0, 0.0f},
                                           FixedOffsetCase{"AutoOnTheLeft", Player::Direction::Auto, -2, 0.5f}),
                         [](const ::testing::TestParamInfo<FixedOffsetCase>& info) { return std::string(info.param.name); });

TEST_F(CameraControlTest, ChangeEndsOnTheEndPoseAndTheInitialHeading) {
    MakeGame(true);
    CameraControl* cam = MakeCamera();
    Player* a = AddPlayer("A", {0, 0, 0});
    Player* b = AddPlayer("B", {3, 0, 12}, {0, 0, 1}, Player::Direction::Left);
    MakeManager({a, b});
    Step();  // a frame time of 1/60 s
    b->transform()->SetForward({1, 0, 0});  // b looked elsewhere meanwhile
    Vector3 endPos;
    Quaternion endRot;
    // The end pose is taken before the change starts, so the final checks do not depend on
    // anything the motion alters. Index 1 is b, the second attacker given to the manager.
    ASSERT_TRUE(m_manager->CalcCameraInfo(1, endPos, endRot));

    m_manager->SetActivePlayer(b);
    cam->ChangeCamera(1);
    EXPECT_TRUE(cam->isChangingCamera());
    float lastAngle = Vector3::Angle(b->transform()->forward(), b->initialForward());
    EXPECT_NEAR(lastAngle, 90.0f, 1e-3f) << "the first frame shows the start";
    int frames = 0;
    // The cap of 100 frames makes a change that never ends fail the frame count below instead of
    // hanging the test.
    while (cam->isChangingCamera() && frames < 100) {
        Step();
        ++frames;
        const float angle = Vector3::Angle(b->transform()->forward(), b->initialForward());
        EXPECT_LE(angle, lastAngle + 1e-3f) << "the attacker turns steadily toward its initial heading";
        lastAngle = angle;
    }
    EXPECT_NEAR(frames, 15, 1) << "0.25 s at 60 frames a second";
    EXPECT_NEAR(Vector3::Distance(cam->transform()->position(), endPos), 0.0f, 1e-4f);
    // For unit quaternions the dot product is the cosine of half the angle between them, so this
    // allows a difference of about 0.16 degrees.
    EXPECT_GT(Quaternion::Dot(cam->transform()->rotation(), endRot), 1.0f - 1e-6f);
    EXPECT_NEAR(Vector3::Distance(b->transform()->forward(), b->initialForward()), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(cam->offsetH(), 0.5f) << "fixed offset of a Left attacker";
    EXPECT_EQ(cam->transform()->parent(), b->transform()) << "the fixed camera turns with the attacker";
    EXPECT_EQ(cam->centerPos(), cam->transform()->position());
}

// Index 4 lies beyond the single attacker. The change must not start, and the later steps show
// that no motion was left running.
TEST_F(CameraControlTest, ChangeToAMissingAttackerEndsAtOnce) {
    MakeGame(false);
    CameraControl* cam = MakeCamera();
    Player* a = AddPlayer("A", {0, 0, 0});
    MakeManager({a});
    const Vector3 pos = cam->transform()->position();
    cam->ChangeCamera(4);
    EXPECT_FALSE(cam->isChangingCamera());
    Step(3);
    EXPECT_EQ(cam->transform()->position(), pos);
}

TEST_F(CameraControlTest, RotateYTurnsAboutTheActiveAttackerOnly) {
    MakeGame(false);
    CameraControl* cam = MakeCamera();
    cam->transform()->SetPosition({0, 5, -20});
    cam->RotateY(10);  // no player manager yet
    EXPECT_EQ(cam->transform()->position(), (Vector3{0, 5, -20}));
    Player* a = AddPlayer("A", {0, 0, 0});
    MakeManager({a});
    // Sets a known heading along +z, so that the forward vector after the turn can be predicted.
    cam->transform()->SetPositionAndRotation({0, 5, -20}, Quaternion::Identity());
    cam->RotateY(90);
    // A turn of 90 degrees about the vertical axis through the attacker at the origin takes (0, 5,
    // -20) to (-20, 5, 0). The height stays, and forward turns from +z to +x, so the camera still
    // faces the attacker's axis.
    EXPECT_NEAR(Vector3::Distance(cam->transform()->position(), {-20, 5, 0}), 0.0f, 1e-3f);
    EXPECT_NEAR(Vector3::Distance(cam->transform()->forward(), {1, 0, 0}), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace strike::test
