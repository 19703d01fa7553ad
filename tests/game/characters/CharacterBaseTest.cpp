// The character base: animation requests and once-states, steps toward a point, the receive run,
// and ragdoll blows.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Clock.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/Enemy.h"
#include "tests/game/characters/AttackerFixture.h"

namespace strike::test {
namespace {

using engine::Vector3;

// Each state is reached from any other by one value of the integer parameter: 0 Idle, 10 Run, 20
// Pass, 100 Defense. The tests below read these numbers back after asking for the matching
// AnimState, so the two must stay in step. Pass alone is marked "once" and does not loop, which
// gives the once-state test a clip that ends after half a second.
std::shared_ptr<const engine::AnimatorController> SmallController() {
    const auto doc = nlohmann::json::parse(R"({
        "parameters": { "state": 0 },
        "states": [
            { "name": "Idle", "clip": { "length": 1.0 } },
            { "name": "Run", "clip": { "length": 1.0 } },
            { "name": "Pass", "clip": { "length": 0.5 }, "loop": false, "once": true },
            { "name": "Defense", "clip": { "length": 1.0 } } ],
        "transitions": [
            { "from": "Any", "to": "Idle", "when": { "state": 0 } },
            { "from": "Any", "to": "Run", "when": { "state": 10 } },
            { "from": "Any", "to": "Pass", "when": { "state": 20 } },
            { "from": "Any", "to": "Defense", "when": { "state": 100 } } ] })");
    return engine::AnimatorController::FromJson(doc, "test controller");
}

class CharacterBaseTest : public AttackerFixture {
protected:
    // The animator joins after AddPlayer has already activated the object, so it is handed to the
    // player by hand. The fixture remembers only the latest animator: a second call would make
    // Param() read the new one.
    Player* MakeAnimated(Vector3 pos = {0, 0, 0}) {
        Player* p = AddPlayer("Animated", pos);
        m_animator = p->sceneObject()->AddComponent<engine::Animator>();
        m_animator->SetController(SmallController());
        p->m_animator = m_animator;
        return p;
    }
    // Dereferences m_animator, so a test must call MakeAnimated or set the pointer itself first.
    int Param() const { return m_animator->GetInteger("state"); }
    engine::Animator* m_animator = nullptr;
};

TEST_F(CharacterBaseTest, IgnoredRequestsWriteNothing) {
    Player* p = MakeAnimated();
    m_animator->SetInteger("state", 7);  // a marker: any write would replace it
    p->PlayAnim(AnimState::None);
    p->PlayAnim(AnimState::Num);
    p->PlayAnim(AnimState::Idle);  // already current
    EXPECT_EQ(Param(), 7);
    EXPECT_EQ(p->animState(), AnimState::Idle);
    p->PlayIdleAnim();  // neither active nor next: Idle again, nothing written
    EXPECT_EQ(Param(), 7);
}

TEST_F(CharacterBaseTest, OnceStateLastsOneEvaluationThenReverts) {
    Player* p = MakeAnimated();
    // Run has to be the settled state before Pass is asked for, because it is what the once-state
    // must fall back to: the parameter goes 10, 20, then 10 again.
    p->PlayAnim(AnimState::Run);
    Step();
    ASSERT_TRUE(m_animator->GetCurrentAnimatorStateInfo(0).IsName("Run"));
    p->PlayAnim(AnimState::Pass);
    EXPECT_EQ(Param(), 20);
    EXPECT_TRUE(p->isOnce());
    Step();
    EXPECT_TRUE(m_animator->GetCurrentAnimatorStateInfo(0).IsName("Pass")) << "the evaluation saw the once-state";
    EXPECT_EQ(Param(), 10) << "the after-update pass restored the state before it";
    EXPECT_EQ(p->animState(), AnimState::Run);
    EXPECT_FALSE(p->isOnce());
    // The parameter is back at 10 while the Pass clip still plays. Sixty frames of 1/60 s make one
    // second, twice the clip's 0.5 s, so the animator has had time to leave it.
    Step(60);
    EXPECT_TRUE(m_animator->GetCurrentAnimatorStateInfo(0).IsName("Run")) << "the clip ended and the parameter rules again";
}

TEST_F(CharacterBaseTest, FixedAnimationIgnoresLaterRequests) {
    Player* p = MakeAnimated();
    p->PlayAnimFixed(AnimState::Defense);
    // The move itself still starts and sets the moving flag; only the animation stays at the fixed
    // value 100.
    p->MoveStart();
    EXPECT_TRUE(p->isMoving());
    EXPECT_EQ(Param(), 100);
    EXPECT_EQ(p->animState(), AnimState::Defense);
}

struct StepCase {
    const char* name;
    Vector3 target;  // relative to the start (0, 0, 0); in units of one step when scaled
    // True multiplies both target and end by the length of one step, so a case can sit exactly on
    // the arrival limit whatever the frame time; false leaves them in world units.
    bool inSteps;
    bool arrives;
    Vector3 end;     // expected position, same units
};

class MoveStep : public CharacterBaseTest, public ::testing::WithParamInterface<StepCase> {};

// Arrival is judged on the flat distance. AboveIsReachedAtOwnHeight is one step away in x and nine
// up, yet it arrives and stays at y = 0. FarAwayMovesOneStep is 10 away on the flat, so it covers
// 3 / 60 = 0.05 along z and reports false.
TEST_P(MoveStep, MovesAtMostOneStepAtOwnHeight) {
    const StepCase& c = GetParam();
    Player* p = AddPlayer("Walker", {0, 0, 0});
    Step();  // one frame so that the frame time is set
    const float speed = 3.0f;
    const float step = speed * engine::Time::FrameTime();
    const float unit = c.inSteps ? step : 1.0f;
    EXPECT_EQ(p->MoveToTargetPos(c.target * unit, speed), c.arrives);
    const Vector3 at = p->transform()->position();
    EXPECT_NEAR(Vector3::Distance(at, c.end * unit), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(at.y, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MoveStep,
    ::testing::Values(StepCase{"ExactlyOneStepAway", {0, 0, 1}, true, true, {0, 0, 1}},
                      StepCase{"AtOwnPosition", {0, 0, 0}, true, true, {0, 0, 0}},
                      StepCase{"AboveIsReachedAtOwnHeight", {1, 9, 0}, true, true, {1, 0, 0}},
                      StepCase{"FarAwayMovesOneStep", {0, -4, 10}, false, false, {0, 0, 0.05f}}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST_F(CharacterBaseTest, CalcMoveTimeUsesTheFlatDistance) {
    Player* p = AddPlayer("P", {1, 0, 1});
    p->m_moveSpeed = 2.0f;
    // From (1, 0, 1) to (4, 7, 5) the flat offset is (3, 4), a distance of 5, and 5 / 2 = 2.5 s.
    // The height difference of 7 must not count.
    EXPECT_FLOAT_EQ(p->CalcMoveTime({4, 7, 5}), 2.5f);
}

TEST_F(CharacterBaseTest, ReceiveRunGivesUpWhenTheDistanceGrows) {
    MakeGame(true);
    Player* a = AddPlayer("A", {0, 0, 0});
    Player* b = AddPlayer("B", {0, 0, 10});
    MakeManager({a, b});
    engine::SceneObject* target = engine::SceneObject::Create("Target");
    target->transform()->SetPosition({5, 1, 4});
    // The path runs along z through x = 5: b's meeting point is (5, 0, 10), 5 units away.
    b->StartReceiveToTarget(target->transform(), {0, 0, 8});
    Step(3);
    ASSERT_TRUE(b->isMoving());
    EXPECT_TRUE(b->currAction().IsRunning());
    const Vector3 was = b->transform()->position();
    EXPECT_LT(Vector3::Distance(was, {5, 0, 10}), 5.0f);
    // From here the meeting point is 8 away, while the frame before it was less than 5, so the
    // next step sees the distance grow and ends both the move and its action.
    b->transform()->SetPosition({-3, 0, 10});  // pushed away from the meeting point
    Step();
    EXPECT_FALSE(b->isMoving());
    EXPECT_FALSE(b->currAction().IsRunning());
}

TEST_F(CharacterBaseTest, ReceiveRunReachesItsPointAndWaitsThere) {
    MakeGame(true);
    Player* a = AddPlayer("A", {0, 0, 0});
    Player* b = AddPlayer("B", {0, 0, 10});
    MakeManager({a, b});
    // At 6 units/s a frame covers 0.1, so the point one unit away takes about ten frames and the
    // limit of 30 leaves room.
    b->m_receiveSpeed = 6.0f;
    engine::SceneObject* target = engine::SceneObject::Create("Target");
    target->transform()->SetPosition({1, 0, 0});
    b->StartReceiveToTarget(target->transform(), {0, 0, 5});
    ASSERT_TRUE(StepUntil([&] { return !b->isMoving(); }, 30));
    EXPECT_NEAR(Vector3::Distance(b->transform()->position(), {1, 0, 10}), 0.0f, 1e-5f);
    // Arriving clears only the moving flag. The action must outlive it, unlike in the run that
    // gives up, where both end together.
    Step(5);
    EXPECT_TRUE(b->currAction().IsRunning()) << "it keeps checking for the ball on its point";
}

// Who may take the ball now: false while it cannot be taken; true for the holder, for a taker,
// and for one the match refuses in reach, so that a run waiting for the ball ends.
TEST_F(CharacterBaseTest, CheckReceiveBallTellsWhoseWaitIsOver) {
    MakeGame(true);
    Player* a = AddPlayer("A", {0, 0, 0});
    Player* b = AddPlayer("B", {0, 0, 10});
    MakeManager({a, b});  // A holds the ball at (0, 0.11, 0.5)
    engine::SceneObject* o = engine::SceneObject::Create("Defender");
    o->SetActive(false);
    // One unit to the side of the ball that A holds, so the refusal before GameStart comes from
    // the match state and not from the distance.
    o->transform()->SetPosition({1, 0, 0.5f});
    Enemy* defender = o->AddComponent<Enemy>();
    defender->m_objectTf = o->transform();
    defender->m_ballPosition = o->transform();
    defender->m_searchRadius = -1.0f;
    o->SetActive(true);
    Step();

    EXPECT_FALSE(defender->CheckReceiveBall()) << "play has not started";
    m_game->GameStart();
    // The rows share one match and run in order. The row where the defender takes the ball must
    // stay last: it changes the holder and ends the attempt, while the rows before it expect A to
    // keep the ball.
    struct Case {
        const char* what;
        CharacterBase* who;
        Vector3 at;
        bool invincible;
        bool expected;
        // Checked apart from the result, since true does not mean the ball changed hands: the
        // team-mate in reach and the invincible defender both get true while A still holds it.
        CharacterBase* holderAfter;
    } cases[] = {
        {"the holder", a, {0, 0, 0}, false, true, a},
        {"a team-mate out of reach", b, {0, 0, 10}, false, false, a},
        {"a team-mate in reach while A holds it", b, {0, 0, 1.5f}, false, true, a},
        {"an invincible defender in reach", defender, {1, 0, 0.5f}, true, true, a},
        {"a defender in reach takes it", defender, {1, 0, 0.5f}, false, true, defender},
    };
    for (const Case& c : cases) {
        c.who->transform()->SetPosition(c.at);
        // Written for every row, so the invincible row does not leak into the one after it.
        m_game->m_isInvincible = c.invincible;
        EXPECT_EQ(c.who->CheckReceiveBall(), c.expected) << c.what;
        EXPECT_EQ(m_ball->receiveChara(), c.holderAfter) << c.what;
    }
    EXPECT_TRUE(m_game->isGameOver()) << "the defender who took it lost the attempt";
}

// The character stands at the origin facing +z (its right is +x): it tumbles toward the side
// of the point that knocked it over, a point dead ahead or behind counting as the right.
struct TumbleCase {
    const char* name;
    Vector3 from;
    // Name of the expected animator state, compared by its hash.
    const char* state;
};

class TumbleSide : public CharacterBaseTest, public ::testing::WithParamInterface<TumbleCase> {};

TEST_P(TumbleSide, FollowsTheSideOfThePoint) {
    const TumbleCase& k = GetParam();
    Player* p = AddPlayer("Tumbler", {0, 0, 0});
    auto* animator = p->sceneObject()->AddComponent<engine::Animator>();
    animator->m_controller = "Humanoid";  // the shipped controller
    p->m_animator = animator;
    m_animator = animator;
    Step();
    // Idle is requested and evaluated first, so the tumble starts from a settled state and the
    // single step after it is enough to enter the new one.
    p->PlayIdleAnim();
    Step();
    p->PlayTumbleAnim(k.from);
    Step();
    EXPECT_EQ(m_animator->GetCurrentAnimatorStateInfo(0).shortNameHash, engine::Animator::StringToHash(k.state));
}

// With the character at the origin facing +z, the sign of x decides: -0.5 gives TumbleL even with
// the point 3 behind, and x = 0 falls to TumbleR. The height of 5 in the first case has no
// influence.
INSTANTIATE_TEST_SUITE_P(CharacterBase, TumbleSide,
                         ::testing::Values(TumbleCase{"Right", {1, 5, 0}, "TumbleR"}, TumbleCase{"Left", {-1, 0, 0}, "TumbleL"},
                                           TumbleCase{"BehindLeft", {-0.5f, 0, -3}, "TumbleL"},
                                           TumbleCase{"AheadRight", {0.5f, 0, 3}, "TumbleR"},
                                           TumbleCase{"DeadAhead", {0, 0, 2}, "TumbleR"}),
                         [](const ::testing::TestParamInfo<TumbleCase>& info) { return std::string(info.param.name); });

TEST_F(CharacterBaseTest, BlowWithoutRigidBodyDoesNothing) {
    Player* p = MakeAnimated();
    // Moving is switched on beforehand so that an unwanted stop by Blow would show.
    p->MoveStart();
    p->Blow({0, 1, 0}, {0, 0, 1}, 10);
    EXPECT_FALSE(p->isDeath());
    EXPECT_TRUE(p->isMoving());
    EXPECT_TRUE(m_animator->enabled());
}

TEST_F(CharacterBaseTest, BlowTurnsTheModelIntoAPushedRagdoll) {
    Player* p = MakeAnimated();
    // Switched off while the bodies and the collider are added, so that they come alive with the
    // flags set below and not with their defaults.
    p->sceneObject()->SetActive(false);
    // The body on the character itself is what the previous test lacks; without it Blow returns
    // with nothing changed.
    auto* own = p->sceneObject()->AddComponent<engine::Rigidbody>();
    own->m_isKinematic = true;
    engine::SceneObject* part = engine::SceneObject::Create("Part");
    part->transform()->SetParent(p->transform(), false);
    part->transform()->SetLocalPosition({0, 1, 0});
    auto* partBody = part->AddComponent<engine::Rigidbody>();
    partBody->m_isKinematic = true;
    // No gravity, so the part is not also falling while the push is measured.
    partBody->m_useGravity = false;
    auto* partCollider = part->AddComponent<engine::BoxCollider>();
    partCollider->m_size = {0.3f, 0.3f, 0.3f};
    // Starts disabled, as the body starts kinematic, so the checks after Blow prove that it
    // switched both over.
    partCollider->SetEnabled(false);
    p->sceneObject()->SetActive(true);
    Step();

    // The point (0, 1, 0) is the part's own world position and the push goes along +z, the axis
    // checked at the end.
    p->Blow({0, 1, 0}, {0, 0, 1}, 10);
    EXPECT_TRUE(p->isDeath());
    EXPECT_FALSE(m_animator->enabled());
    EXPECT_TRUE(partCollider->enabled());
    EXPECT_FALSE(partBody->isKinematic());
    // The push shows as movement only once physics has stepped.
    Step(5);
    EXPECT_GT(part->transform()->position().z, 0.0f) << "the push moved the part along dir";
}

}  // namespace
}  // namespace strike::test
