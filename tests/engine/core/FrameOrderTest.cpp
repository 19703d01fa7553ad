/*
 * Pins down the order in which the engine calls component hooks and subsystems within a frame, and
 * when creation, activation and destruction take effect. A recording component and a recording
 * subsystem append to one shared list, so their relative order can be compared entry by entry;
 * tests clear the list once the setup calls no longer matter, then step frames and compare. The
 * last three tests leave the list alone and check how the clock turns the interval given to Step
 * into game, real and smoothed time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

std::vector<std::string> g_calls;

class Recorder : public Component {
public:
    std::string tag = "c";
    void OnCreate() override { g_calls.push_back(tag + ".create"); }
    void OnEnable() override { g_calls.push_back(tag + ".enable"); }
    void OnDisable() override { g_calls.push_back(tag + ".disable"); }
    void OnFirstFrame() override {
        g_calls.push_back(tag + ".first");
        // StartTask runs the task's first step before it returns, so "task-start" directly follows
        // "first" and comes before the first update.
        StartTask(Co_Loop());
    }
    void OnUpdate() override { g_calls.push_back(tag + ".update"); }
    void OnAfterUpdate() override { g_calls.push_back(tag + ".after"); }
    void OnGui() override { g_calls.push_back(tag + ".gui"); }
    void OnDestroy() override { g_calls.push_back(tag + ".destroy"); }
    // Has no end of its own: it goes on until its component is deactivated or destroyed, so a task
    // count of 0 in the tests shows that the engine stopped it.
    FrameTask Co_Loop() {
        g_calls.push_back(tag + ".task-start");
        for (;;) {
            co_await NextFrame{};
            g_calls.push_back(tag + ".task");
        }
    }
};

class RecordingSubsystem : public Subsystem {
public:
    void PollDevice() override { g_calls.push_back("poll"); }
    void StepPhysics(float) override { g_calls.push_back("physics"); }
    void Animate() override { g_calls.push_back("animate"); }
    void Render() override { g_calls.push_back("render"); }
    void AdvanceAsync() override { g_calls.push_back("async"); }
};

class FrameOrderTest : public strike::test::EngineFixture {
protected:
    void SetUp() override { g_calls.clear(); }
};

TEST_F(FrameOrderTest, HooksRunInFrameOrder) {
    RecordingSubsystem sub;
    m_engine->AddSubsystem(&sub);
    SceneObject* o = SceneObject::Create("A");
    o->AddComponent<Recorder>();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.create", "c.enable"}));
    g_calls.clear();

    Step();
    // There is no "c.task" in this frame: the task started in the first-frame hook is waiting for
    // the next frame, although tasks resume later in the same frame, between update and animate.
    std::vector<std::string> first = {"poll", "physics", "c.first", "c.task-start", "c.update", "animate",
                                      "c.after", "render", "async"};
    EXPECT_EQ(g_calls, first);
    g_calls.clear();

    Step();
    std::vector<std::string> steady = {"poll", "physics", "c.update", "c.task", "animate", "c.after", "render", "async"};
    EXPECT_EQ(g_calls, steady);
    // The subsystem lives on this function's stack and the engine holds its address, so it must be
    // taken out before the function returns.
    m_engine->RemoveSubsystem(&sub);
}

TEST_F(FrameOrderTest, ComponentAddedDuringUpdateStartsNextFrame) {
    class Spawner : public Component {
    public:
        void OnUpdate() override {
            if (!spawned) {
                // Without the flag the spawner would add another recorder in every frame, and the
                // second step would log more than one component's calls.
                spawned = true;
                sceneObject()->AddComponent<Recorder>();
            }
        }
        bool spawned = false;
    };
    SceneObject::Create("S")->AddComponent<Spawner>();
    Step();
    // Created at once, but its first frame and updates wait for the next frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.create", "c.enable"}));
    g_calls.clear();
    Step();
    ASSERT_GE(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[0], "c.first");
    EXPECT_EQ(g_calls[2], "c.update");
}

TEST_F(FrameOrderTest, DestroyIsDeferredToEndOfFrameAndHandlesGoEmpty) {
    SceneObject* parent = SceneObject::Create("P");
    SceneObject* child = SceneObject::Create("C");
    child->transform()->SetParent(parent->transform());
    auto* rec = child->AddComponent<Recorder>();
    // Both handles point into the child, while the parent is the one destroyed below; their going
    // empty shows that the whole subtree went.
    Ref<Recorder> ref = rec;
    Ref<SceneObject> childRef = child;
    Step();
    SceneObject::Destroy(parent);
    EXPECT_TRUE(ref);  // still there until the frame ends
    Step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(SceneObject::Find("C"), nullptr);
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "c.destroy"), g_calls.end());
    // The first step started the recorder's endless task, so a count of 0 means the destruction
    // ended it.
    EXPECT_EQ(m_engine->tasks().RunningCount(), 0);
}

// A component added to an object already on its way out must go with it, not stay in the
// engine's update list after the object's memory is freed (the sanitizer build would report it).
TEST_F(FrameOrderTest, ComponentAddedToADyingObjectGoesWithIt) {
    SceneObject* o = SceneObject::Create("Dying");
    SceneObject::Destroy(o);
    Ref<Recorder> late = o->AddComponent<Recorder>();
    EXPECT_TRUE(g_calls.empty()) << "no OnCreate for a component that is already going";
    // The first frame ends with the removal of the object; the second would log "c.update" if the
    // component were still in an update list.
    Step(2);
    EXPECT_FALSE(late);
    EXPECT_TRUE(std::find(g_calls.begin(), g_calls.end(), "c.update") == g_calls.end());
}

TEST_F(FrameOrderTest, InactiveObjectsAreSkippedAndDeactivationStopsTasks) {
    SceneObject* o = SceneObject::Create("A");
    auto* rec = o->AddComponent<Recorder>();
    Step();
    EXPECT_EQ(m_engine->tasks().CountOf(rec), 1);
    o->SetActive(false);
    // No frame has passed since the deactivation: SetActive itself stops the tasks.
    EXPECT_EQ(m_engine->tasks().CountOf(rec), 0);
    g_calls.clear();
    Step();
    EXPECT_TRUE(g_calls.empty());
    o->SetActive(true);
    Step();
    // Neither "c.first" nor "c.task" appears: the first-frame hook runs once in a component's
    // life, not once per activation, and the task it started was stopped for good.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.enable", "c.update", "c.after"}));
}

TEST_F(FrameOrderTest, ObjectCreatedInactiveRunsCreateOnActivation) {
    SceneObject* parent = SceneObject::Create("P");
    parent->SetActive(false);
    SceneObject* child = SceneObject::Create("C");
    // The child must be under the inactive parent before the component is added. On an active
    // object AddComponent would run OnCreate and OnEnable at once, as in the first test.
    child->transform()->SetParent(parent->transform());
    child->AddComponent<Recorder>();
    Step();
    EXPECT_TRUE(g_calls.empty());
    parent->SetActive(true);
    // Both hooks have run inside SetActive, with no step in between; the first-frame hook still
    // waits for a frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.create", "c.enable"}));
}

// A component that is not yet active waits for its first frame through frames in which nothing
// changes (the engine does not look at it again then), and gets it in the first frame after
// whatever woke it: its own enabling, its object's activation, an ancestor's.
TEST_F(FrameOrderTest, AWaitingComponentStartsInTheFrameAfterItIsWoken) {
    enum class Wake { EnableComponent, ActivateObject, ActivateParent };
    for (Wake wake : {Wake::EnableComponent, Wake::ActivateObject, Wake::ActivateParent}) {
        SCOPED_TRACE(static_cast<int>(wake));
        g_calls.clear();
        SceneObject* parent = SceneObject::Create("P");
        SceneObject* o = SceneObject::Create("O");
        o->transform()->SetParent(parent->transform());
        auto* rec = o->AddComponent<Recorder>();
        // The component was added to an active object, so it has already been created and enabled;
        // what is held back here is its first frame.
        if (wake == Wake::EnableComponent) rec->SetEnabled(false);
        if (wake == Wake::ActivateObject) o->SetActive(false);
        if (wake == Wake::ActivateParent) parent->SetActive(false);
        Step(3);
        EXPECT_TRUE(std::find(g_calls.begin(), g_calls.end(), "c.first") == g_calls.end());
        if (wake == Wake::EnableComponent) rec->SetEnabled(true);
        if (wake == Wake::ActivateObject) o->SetActive(true);
        if (wake == Wake::ActivateParent) parent->SetActive(true);
        g_calls.clear();
        Step();
        EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "c.first"), 1);
        EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "c.update"), 1);
        // Takes the object and its recorder along. Recorders share the tag "c", so one left over
        // from this round would add its own "c.update" to the next round's count.
        SceneObject::Destroy(parent);
        Step();
    }
}

TEST_F(FrameOrderTest, ClockScalesGameTimeAndCapsOnlyTheGameInterval) {
    Clock& clock = m_engine->clock();
    clock.SetTimeScale(0.5f);
    // Ten frames of 0.1 s make 1.0 s of real time, and at scale 0.5 they make 0.5 s of game time.
    Step(10, 0.1f);
    EXPECT_NEAR(clock.gameTime(), 0.5, 1e-5);
    EXPECT_NEAR(clock.realTime(), 1.0, 1e-5);
    Step(1, 5.0f);  // a long stall: game time counts the capped interval, real time all of it
    // The cap is applied before the scale: the frame counts half of the longest interval, not half
    // of 5 s cut down to the cap. Real time goes from 1.0 to 6.0.
    EXPECT_NEAR(clock.frameTime(), clock.maxFrameInterval() * 0.5f, 1e-6);
    EXPECT_NEAR(clock.realFrameTime(), 5.0f, 1e-6);
    EXPECT_NEAR(clock.realTime(), 6.0, 1e-5);
    EXPECT_EQ(clock.frameCount(), 11);
    Step(1, -1.0f);  // a clock that went backwards counts nothing
    EXPECT_EQ(clock.realFrameTime(), 0.0f);
    EXPECT_NEAR(clock.realTime(), 6.0, 1e-5);
}

TEST_F(FrameOrderTest, SmoothedFrameTimeFollowsAChangeGradually) {
    Clock& clock = m_engine->clock();
    Step(30, 0.02f);
    EXPECT_NEAR(clock.smoothFrameTime(), 0.02f, 1e-6);
    Step(1, 0.1f);
    EXPECT_GT(clock.smoothFrameTime(), 0.02f);
    // The jump is 0.08 s, from 0.02 to 0.1, so staying under 0.05 means one frame covers less than
    // three eighths of it.
    EXPECT_LT(clock.smoothFrameTime(), 0.05f);  // one slow frame moves it only part of the way
    Step(40, 0.1f);
    EXPECT_NEAR(clock.smoothFrameTime(), 0.1f, 1e-4);
}

TEST_F(FrameOrderTest, CaptureFrameRateFixesEveryFramesInterval) {
    Clock& clock = m_engine->clock();
    clock.SetCaptureFrameRate(25);
    Step(5, 0.3f);  // whatever time really passed, each frame counts 1/25 s
    // Five frames at 1/25 s give 0.2 s, where the intervals passed to Step add up to 1.5 s.
    EXPECT_NEAR(clock.realTime(), 0.2, 1e-5);
    EXPECT_NEAR(clock.gameTime(), 0.2, 1e-5);
    // A rate of 0 turns the fixed interval off again, so the next frame adds its own 0.3 s to the
    // 0.2 s so far.
    clock.SetCaptureFrameRate(0);
    Step(1, 0.3f);
    EXPECT_NEAR(clock.realTime(), 0.5, 1e-5);
}

}  // namespace
