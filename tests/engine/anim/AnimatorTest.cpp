/*
 * Drives an Animator in frames of 1/60 s and checks which state plays and what it does to the
 * transforms. Tests put values in through the "state" parameter or Play, step the engine, then
 * read the current and next state info, the arm's pose or the root's position. A parameter takes
 * effect when the animator is next evaluated, so a write needs a step before it is checked, while
 * Play shows in the state info at once. Exact angles and distances come from the fixture's small
 * inline controller; the Humanoid tests run on the shipped content and depend on its state names
 * and values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "tests/engine/anim/AnimFixture.h"

namespace strike::test {
namespace {

using engine::Animator;
using engine::Quaternion;
using engine::Vector3;

/// Writes a value into "state" during one frame's updates and restores the previous value in the
/// same frame's after-update pass, as a character's once-state does: the animator sees it once.
class StatePulse : public engine::Component {
public:
    // While this is empty both passes return early, so an armed pulse stays armed until it is set.
    engine::Ref<Animator> animator;
    int value = 0;
    // Set by the test to ask for one pulse and cleared once the old value is back.
    bool armed = false;
    int restore = 0;
    // The old value is read before it is overwritten, in the same frame, so the pulse gives back
    // whatever the test last set. The animator is evaluated between this pass and the after-update
    // pass, and that is what lets it see the value.
    void OnUpdate() override {
        if (!armed || !animator) return;
        restore = animator->GetInteger("state");
        animator->SetInteger("state", value);
    }
    void OnAfterUpdate() override {
        if (!armed || !animator) return;
        animator->SetInteger("state", restore);
        // Without this the pulse would fire again next frame, and the once-state would be held
        // instead of requested once.
        armed = false;
    }
};

// Looks at the current state only. During a blend that is still the state being left, so a test
// that may land inside a blend must also ask for the next state.
bool Playing(const Animator& a, const char* name) { return a.GetCurrentAnimatorStateInfo(0).IsName(name); }

// Degrees between two whole rotations, so the same orientation written as different Euler angles
// counts as equal.
float AngleTo(Quaternion q, Quaternion expected) { return Quaternion::Angle(q, expected); }

// ---- Once-states ----

TEST_F(AnimFixture, OnceStateSeenForOneEvaluationPlaysToItsEndThenFollowsTheParameter) {
    Animator* a = MakeRig(SmallController());
    auto* pulse = a->sceneObject()->AddComponent<StatePulse>();
    pulse->animator = a;
    // Lets the rig settle in Idle before the pulse.
    Step(2);
    pulse->value = 20;
    pulse->armed = true;
    Step(1);
    EXPECT_EQ(a->GetInteger("state"), 0) << "the after-update pass restored the parameter";
    ASSERT_TRUE(Playing(*a, "Kick"));
    // 0.5 s clip: it keeps playing although the parameter already asks for Idle.
    for (int i = 0; i < 27; ++i) {
        // With the pulse frame this makes 28 frames, or 0.467 s, just inside the 0.5 s clip.
        Step(1);
        ASSERT_TRUE(Playing(*a, "Kick")) << "left the once-state early, frame " << i;
    }
    // 28 of the clip's 30 frames turn the arm to about 84°, which is 6° short of the end pose and
    // within the limit of 8°.
    EXPECT_LT(AngleTo(m_arm->transform()->localRotation(), Quaternion::Euler(90, 0, 0)), 8.0f);
    // Now 32 frames have passed, beyond the clip's end, and the restored 0 leads to Idle. That
    // transition has no blend, so the arm is back at rest straight away.
    Step(4);
    EXPECT_TRUE(Playing(*a, "Idle"));
    EXPECT_LT(AngleTo(m_arm->transform()->localRotation(), Quaternion::Identity()), 0.01f);
}

TEST_F(AnimFixture, OnceStateRestartsAtItsEndWhileTheParameterStillAsksForIt) {
    Animator* a = MakeRig(SmallController());
    a->SetInteger("state", 20);
    // 0.4 s into a 0.5 s clip is a normalised time of 0.8. After 0.3 s more the clip has restarted
    // at 0.5 s and stands at 0.2 s, or 0.4. A clip that merely ran on or held its last frame would
    // not read lower than before.
    StepSeconds(0.4f);
    float before = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
    StepSeconds(0.3f);
    ASSERT_TRUE(Playing(*a, "Kick"));
    EXPECT_LT(a->GetCurrentAnimatorStateInfo(0).normalizedTime, before) << "a held once-state starts over";
}

// Pairs a value of "state" with the state it should lead to. The state's name also ends the test's
// name, so it must be unique within a table.
struct OnceCase {
    int value;
    const char* state;
};

// Kept apart from HumanoidValueTest because gtest runs every test of a suite with every row given
// to that suite, and the two need different tables.
class HumanoidOnceTest : public AnimFixture, public ::testing::WithParamInterface<OnceCase> {};

TEST_P(HumanoidOnceTest, PlaysToItsEndAndReturnsToThePreviousState) {
    Animator* a = MakeHumanoid();
    a->SetInteger("state", 1);  // Idle2, the state the once-state returns to
    auto* pulse = a->sceneObject()->AddComponent<StatePulse>();
    pulse->animator = a;
    // Time for the blend into Idle2 to finish. The pulse is not armed yet and leaves the parameter
    // alone.
    StepSeconds(0.5f);
    ASSERT_TRUE(Playing(*a, "Idle2"));
    pulse->value = GetParam().value;
    pulse->armed = true;
    Step(1);
    // While blending in, the once-state is the next state; afterwards the current one.
    auto playingOnce = [&] {
        return a->GetNextAnimatorStateInfo(0).IsName(GetParam().state) || Playing(*a, GetParam().state);
    };
    ASSERT_TRUE(playingOnce());
    int frames = 0;
    // The limit of 600 frames, 10 s, turns a state that never ends into a failed check instead of
    // a hang.
    while (playingOnce() && frames < 600) {
        Step(1);
        ++frames;
    }
    float length = 0.0f;
    const auto* c = a->controller();
    // The length is read from the loaded clip, so the test follows the content when an animation
    // gets longer or shorter.
    length = c->states[static_cast<size_t>(c->FindState(GetParam().state))].clip->length;
    // The count starts after the pulse's own frame and is therefore slightly short. It also
    // includes the blend out, during which the once-state is still current, hence the extra half
    // second allowed at the upper end.
    EXPECT_GE(frames / 60.0f, length * 0.9f) << "cut short";
    EXPECT_LE(frames / 60.0f, length + 0.5f);
    StepSeconds(0.5f);
    EXPECT_TRUE(Playing(*a, "Idle2"));
    EXPECT_FALSE(a->IsInTransition(0));
}

INSTANTIATE_TEST_SUITE_P(Humanoid, HumanoidOnceTest,
                         ::testing::Values(OnceCase{20, "Pass"}, OnceCase{21, "Shoot"}, OnceCase{30, "SlidingL"},
                                           OnceCase{31, "SlidingR"}),
                         [](const auto& info) { return std::string(info.param.state); });

// ---- Transitions ----

class HumanoidValueTest : public AnimFixture, public ::testing::WithParamInterface<OnceCase> {};

TEST_P(HumanoidValueTest, EveryWrittenValueHasItsState) {
    Animator* a = MakeHumanoid();
    // 10 is not in the table, so every row is a real change of state, even 0, the value the
    // parameter has before anything is written.
    a->SetInteger("state", 10);
    StepSeconds(0.5f);
    a->SetInteger("state", GetParam().value);
    // After one frame the new state is the next one if its transition blends, or already the
    // current one if it does not.
    Step(1);
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName(GetParam().state) || Playing(*a, GetParam().state));
    StepSeconds(0.4f);
    EXPECT_TRUE(Playing(*a, GetParam().state));
    EXPECT_FALSE(a->IsInTransition(0));
}

INSTANTIATE_TEST_SUITE_P(
    Humanoid, HumanoidValueTest,
    ::testing::Values(OnceCase{0, "Idle"}, OnceCase{1, "Idle2"}, OnceCase{2, "Idle3"}, OnceCase{40, "SidestepL"},
                      OnceCase{41, "SidestepR"}, OnceCase{100, "Defense"}, OnceCase{200, "Dance0"},
                      OnceCase{201, "Dance1"}, OnceCase{202, "Dance2"}, OnceCase{203, "Dance3"},
                      OnceCase{204, "Dance4"}),
    [](const auto& info) { return std::string(info.param.state); });

TEST_F(AnimFixture, TransitionBlendsLinearlyOverItsBlendTime) {
    Animator* a = MakeRig(SmallController());
    Step(1);
    a->SetInteger("state", 10);  // Run, blend 0.2 s
    Step(6);                     // 0.1 s: half way
    ASSERT_TRUE(a->IsInTransition(0));
    EXPECT_TRUE(Playing(*a, "Idle"));
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("Run"));
    // Run at 0.1 s turns the arm 18° about y; blended half way with Idle's identity: 9°.
    EXPECT_NEAR(m_arm->transform()->localEulerAngles().y, 9.0f, 0.3f);
    Step(6);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_TRUE(Playing(*a, "Run"));
    // The clip runs on from the start of the blend: 12 frames are 0.2 s, and 90° × 0.2 / 0.5 gives
    // 36°. If Run restarted when the blend ended, the arm would be near 0°.
    EXPECT_NEAR(m_arm->transform()->localEulerAngles().y, 36.0f, 0.5f);
}

TEST_F(AnimFixture, UnmatchedValueKeepsTheStateAndExitTimeWaitsForTheEnd) {
    Animator* a = MakeRig(SmallController());
    a->SetInteger("state", 55);  // no transition for it
    StepSeconds(0.2f);
    EXPECT_TRUE(Playing(*a, "Idle"));

    a->Play("Pose");
    // The transition from Any to Run matches 10 as well, but Pose is locked and ignores it. At 0.3
    // s of the 0.5 s clip nothing may happen yet; at 0.6 s the end has passed.
    a->SetInteger("state", 10);  // Pose leaves for Run only through its exit-time transition
    StepSeconds(0.3f);
    EXPECT_TRUE(Playing(*a, "Pose"));
    StepSeconds(0.3f);
    EXPECT_TRUE(Playing(*a, "Run") || a->GetNextAnimatorStateInfo(0).IsName("Run"));
}

// ---- Direct play and hashes ----

TEST_F(AnimFixture, PlayByNameJumpsAndLockedStateIgnoresTheParameter) {
    Animator* a = MakeHumanoid();
    Step(2);
    a->Play("TumbleR");
    Step(1);
    EXPECT_TRUE(Playing(*a, "TumbleR"));
    EXPECT_FALSE(a->IsInTransition(0));
    StepSeconds(2.0f);  // beyond its end: holds the last frame, the parameter (0) does not pull it back
    EXPECT_TRUE(Playing(*a, "TumbleR"));
    EXPECT_GE(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);

    // The third argument is a normalised start time, and the name may carry the layer's prefix. No
    // step follows, so the checks see what Play itself set.
    a->Play("Base Layer.TumbleL", 0, 0.5f);
    EXPECT_TRUE(Playing(*a, "TumbleL"));
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4f);

    engine::LogCapture log;
    // An unknown name is reported and leaves the playing state as it was.
    a->Play("TumbleX");
    EXPECT_TRUE(log.Contains("TumbleX", engine::LogLevel::Error));
    EXPECT_TRUE(Playing(*a, "TumbleL"));
}

// The expected values are above 2147483647, so as ints they are negative. Compare hashes only for
// equality, never by sign or order.
TEST_F(AnimFixture, StringToHashIsStableFnv1a) {
    EXPECT_EQ(Animator::StringToHash(""), static_cast<int>(2166136261u));
    EXPECT_EQ(Animator::StringToHash("a"), static_cast<int>(0xe40c292cu));
    EXPECT_EQ(Animator::StringToHash("foobar"), static_cast<int>(0xbf9cf968u));
    EXPECT_NE(Animator::StringToHash("SlidingL"), Animator::StringToHash("SlidingR"));
}

TEST_F(AnimFixture, SlidingHashMatchesWhileItPlaysAndNotAfter) {
    Animator* a = MakeHumanoid();
    const int slidingL = Animator::StringToHash("SlidingL");
    const int slidingR = Animator::StringToHash("SlidingR");
    Step(1);
    a->SetInteger("state", 30);
    Step(1);
    // One evaluation with 30 is enough to start the slide; putting 0 back decides where it goes
    // afterwards.
    a->SetInteger("state", 0);
    // The way a dance waits for a slide: current state's short-name hash on layer 0.
    int sawL = 0;
    int frames = 0;
    while (frames < 600) {
        int h = a->GetCurrentAnimatorStateInfo(0).shortNameHash;
        EXPECT_NE(h, slidingR);
        // The slide may still be blending in, with the old state current, so a different hash ends
        // the loop only after the slide has been seen.
        if (h != slidingL && sawL > 0) break;
        if (h == slidingL) {
            ++sawL;
            // The short hash covers the bare state name, the full hash the name with its layer
            // prefix. The two are not interchangeable.
            EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).nameHash, Animator::StringToHash("Base Layer.SlidingL"));
        }
        Step(1);
        ++frames;
    }
    EXPECT_GT(sawL, 30) << "the slide lasts most of a second";
    EXPECT_LT(frames, 600) << "the slide never ended";
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

// ---- Root motion ----

struct RootCase {
    const char* name;
    int value;
    bool rootMotion;
    bool pulse;  // the value lasts one evaluation, as a character writes a once-state
    float seconds;
    float expectedForward;  // along the object's forward, which the test turns to +x
};

class RootMotionTest : public AnimFixture, public ::testing::WithParamInterface<RootCase> {};

// The start is away from the origin and turned 90°, so motion added in world axes, or a position
// set instead of moved, would show up as a wrong x or z.
TEST_P(RootMotionTest, MovesTheObjectOnlyWhenSwitchedOn) {
    const RootCase& c = GetParam();
    Animator* a = MakeRig(SmallController());
    engine::Transform* t = a->transform();
    t->SetPosition({1, 0, 2});
    t->SetEulerAngles({0, 90, 0});
    a->SetApplyRootMotion(c.rootMotion);
    a->SetInteger("state", c.value);
    if (c.pulse) {
        Step(1);
        a->SetInteger("state", 0);
    }
    StepSeconds(c.seconds);
    Vector3 moved = t->position() - Vector3(1, 0, 2);
    // The root covers 1 unit in 0.5 s, or about 0.033 a frame, so the tolerance allows one frame
    // of difference but not two.
    EXPECT_NEAR(moved.x, c.expectedForward, 0.04f);
    EXPECT_NEAR(moved.z, 0.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(t->rotation(), Quaternion::Euler(0, 90, 0)), 0.0f, 0.1f);
    EXPECT_NEAR(m_arm->transform()->localPosition().z, 0.0f, 1e-6f) << "root motion moves the root, not bones";
}

// Distances follow from 1 unit per 0.5 s. A pulsed slide runs once and stops at 1, although 1 s
// passes. Held for 0.75 s it plays one and a half times, giving 1.5, and the looping walk covers
// 2.5 in 1.25 s. With root motion off the same states must move nothing.
INSTANTIATE_TEST_SUITE_P(Cases, RootMotionTest,
                         ::testing::Values(RootCase{"SlideOn", 30, true, true, 1.0f, 1.0f},
                                           RootCase{"SlideOff", 30, false, true, 1.0f, 0.0f},
                                           RootCase{"HeldSlideRepeats", 30, true, false, 0.75f, 1.5f},
                                           RootCase{"LoopWrapsOn", 40, true, false, 1.25f, 2.5f},
                                           RootCase{"LoopOff", 40, false, false, 1.25f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimFixture, RootPathIsKeptInTheFrameTheClipStartedInWhileTurning) {
    // The root goes straight forward 1 while turning a full circle in 1 s: the turn must not bend
    // the path, and the next loop starts from where the last one ended.
    auto doc = nlohmann::json::parse(R"({ "states": [ { "name": "Spin", "clip": { "root": [
        [0, 0, 0, 0, 0], [0.25, 0, 0, 0.25, 90], [0.5, 0, 0, 0.5, 180], [0.75, 0, 0, 0.75, 270],
        [1, 0, 0, 1, 360] ] } } ] })");
    Animator* a = MakeRig(doc);
    a->SetApplyRootMotion(true);
    StepSeconds(0.5f);
    EXPECT_NEAR(Quaternion::Angle(a->transform()->rotation(), Quaternion::Euler(0, 180, 0)), 0.0f, 1.0f);
    EXPECT_NEAR(Vector3::Distance(a->transform()->position(), Vector3(0, 0, 0.5f)), 0.0f, 0.02f);
    // 1.5 s in total: the first loop ends at z = 1 with a yaw of 360°, which is the start
    // direction again, and half of the second adds 0.5 and 180°.
    StepSeconds(1.0f);
    EXPECT_NEAR(Quaternion::Angle(a->transform()->rotation(), Quaternion::Euler(0, 180, 0)), 0.0f, 1.0f);
    EXPECT_NEAR(Vector3::Distance(a->transform()->position(), Vector3(0, 0, 1.5f)), 0.0f, 0.03f);
}

// ---- Switching off, speed, time scale ----

TEST_F(AnimFixture, SwitchedOffAnimatorLeavesThePoseAlone) {
    Animator* a = MakeRig(SmallController());
    a->SetInteger("state", 10);
    StepSeconds(0.3f);
    // The pose, root motion and parameter are all changed while the animator is off, so any work
    // it still did would show in the arm or the root position.
    a->SetEnabled(false);
    m_arm->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 33));
    a->SetApplyRootMotion(true);
    a->SetInteger("state", 30);
    StepSeconds(1.0f);
    EXPECT_LT(AngleTo(m_arm->transform()->localRotation(), Quaternion::Euler(0, 0, 33)), 1e-3f);
    EXPECT_EQ(a->transform()->position(), Vector3::Zero());

    a->SetEnabled(true);
    // One enabled frame must be enough to take the arm away from the pose set by hand.
    Step(1);
    EXPECT_GT(AngleTo(m_arm->transform()->localRotation(), Quaternion::Euler(0, 0, 33)), 1.0f);
}

TEST_F(AnimFixture, GameTimeScaleAndSpeedSlowPlayback) {
    Animator* a = MakeRig(SmallController());
    a->Play("Run");
    // 60 frames are 1 s of real time but only 0.01 s of game time. Run and Idle both last 1 s, so
    // normalised time equals game seconds here.
    engine::Time::SetTimeScale(0.01f);
    Step(60);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.01f, 1e-3f);
    // The time scale belongs to the engine's clock, not to the animator, so it must go back to 1
    // before the speed is measured alone. At half speed another second adds 0.5, giving 0.51.
    engine::Time::SetTimeScale(1.0f);
    a->m_speed = 0.5f;
    Step(60);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.51f, 2e-3f);
}

TEST_F(AnimFixture, ParametersReadTheirDefaultsAndUnknownNamesWarnOnce) {
    Animator* a = MakeRig(SmallController());
    EXPECT_EQ(a->GetInteger("other"), 7);
    EXPECT_EQ(a->GetInteger("missing"), 0);
    // Starts after the reads, so the count covers the two writes only: the second write to the
    // same unknown name must stay silent.
    engine::LogCapture log;
    a->SetInteger("missing", 3);
    a->SetInteger("missing", 4);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("missing", engine::LogLevel::Warning));
}

}  // namespace
}  // namespace strike::test
