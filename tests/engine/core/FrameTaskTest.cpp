/*
 * Checks how coroutine tasks start, wait, resume and stop. Host offers small coroutines that write
 * to its own log, and the tests start them, step frames and compare the log with what the task
 * handle and the scheduler's counts report. A second fixture adds a worker component whose
 * coroutines are started by another one, to show that a task ends with either of the two. The last
 * part covers calls put off until the running step is over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/SceneObject.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class Host : public Component {
public:
    std::vector<std::string> log;
    // Negative means not resumed yet; the tests rely on the clock's times being zero or more.
    float resumedAtGame = -1, resumedAtReal = -1;

    // Logs "a" inside StartTask, "b" in the next frame and "c" in the one after, and ends in the
    // same step that logs "c".
    FrameTask Co_Steps() {
        log.push_back("a");
        co_await NextFrame{};
        log.push_back("b");
        co_await NextFrame{};
        log.push_back("c");
    }
    FrameTask Co_GameWait(float s) {
        co_await WaitSeconds{s};
        resumedAtGame = Time::GameTime();
    }
    FrameTask Co_RealWait(float s) {
        co_await WaitRealSeconds{s};
        resumedAtReal = Time::RealTime();
    }
    FrameTask Co_Child() {
        log.push_back("child-start");
        co_await WaitSeconds{0.1f};
        log.push_back("child-end");
    }
    FrameTask Co_Parent() {
        log.push_back("parent-start");
        // Awaiting a coroutine starts it at once, so "child-start" is logged before StartTask
        // returns to the test. Parent and child then count as two tasks.
        co_await Co_Child();
        log.push_back("parent-end");
    }
    FrameTask Co_Immediate() {
        log.push_back("immediate");
        // Nothing is awaited here, so this statement is what makes the function a coroutine.
        co_return;
    }
    FrameTask Co_WaitFor(TaskHandle other) {
        co_await other;
        log.push_back("other-ended");
    }
    FrameTask Co_WaitAsync(AsyncOperation op) {
        co_await op;
        log.push_back("async-done");
    }
    /// Notes its name every frame until stopped.
    FrameTask Co_Tick(std::string name) {
        // The wait comes before the note, so starting the task logs nothing and each frame adds
        // one entry. The name is taken by value, which keeps it in the coroutine's own frame
        // across the waits.
        for (;;) {
            co_await NextFrame{};
            log.push_back(name);
        }
    }
    FrameTask Co_StopSelf() {
        log.push_back("before-stop");
        // Stops the very task that is running. Its code carries on to the next co_await and is not
        // resumed from there.
        StopAllTasks();
        co_await NextFrame{};
        log.push_back("never");
    }
};

class FrameTaskTest : public strike::test::EngineFixture {
protected:
    Host* host = nullptr;
    void SetUp() override { host = SceneObject::Create("Host")->AddComponent<Host>(); }
};

TEST_F(FrameTaskTest, FirstStepRunsAtOnceThenOnePerFrame) {
    TaskHandle h = host->StartTask(host->Co_Steps());
    EXPECT_EQ(host->log, (std::vector<std::string>{"a"}));
    EXPECT_TRUE(h.IsRunning());
    Step();
    EXPECT_EQ(host->log.back(), "b");
    Step();
    EXPECT_EQ(host->log.back(), "c");
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(FrameTaskTest, TaskThatEndsInItsFirstStepIsNotRunning) {
    TaskHandle h = host->StartTask(host->Co_Immediate());
    EXPECT_EQ(host->log, (std::vector<std::string>{"immediate"}));
    EXPECT_FALSE(h);
}

TEST_F(FrameTaskTest, GameTimeWaitFollowsTimeScaleRealTimeWaitDoesNot) {
    m_engine->clock().SetTimeScale(0.01f);
    host->StartTask(host->Co_GameWait(0.01f));   // 1 s of real time at scale 0.01
    host->StartTask(host->Co_RealWait(0.25f));
    Step(14);
    // The 14th frame is still short of 0.25 s of real time; the 15th reaches it.
    EXPECT_LT(host->resumedAtReal, 0.0f);
    Step(2);
    EXPECT_NEAR(host->resumedAtReal, 15 * strike::test::STEP, 1e-4);  // first frame at or past 0.25 s
    EXPECT_LT(host->resumedAtGame, 0.0f);
    // With the 16 frames already run this makes 59, just short of the 1 s of real time that 0.01 s
    // of game time takes. The two frames after it go to 61, so the result does not hang on
    // rounding at the 60th.
    Step(60 - 16 - 1);
    EXPECT_LT(host->resumedAtGame, 0.0f);
    Step(2);
    EXPECT_GE(host->resumedAtGame, 0.01f - 1e-6f);
    EXPECT_NEAR(m_engine->clock().realTime(), 61 * strike::test::STEP, 1e-4);
}

TEST_F(FrameTaskTest, ZeroSecondWaitResumesNextFrame) {
    host->StartTask(host->Co_GameWait(0.0f));
    // Even a wait of zero seconds suspends the task: StartTask has returned and the time is still
    // unset.
    EXPECT_LT(host->resumedAtGame, 0.0f);
    Step();
    EXPECT_GE(host->resumedAtGame, 0.0f);
}

TEST_F(FrameTaskTest, AwaitedChildRunsOnSameOwnerAndParentResumesWhenItEnds) {
    TaskHandle parent = host->StartTask(host->Co_Parent());
    EXPECT_EQ(host->log, (std::vector<std::string>{"parent-start", "child-start"}));
    EXPECT_EQ(m_engine->tasks().CountOf(host), 2);
    StepUntil([&] { return !parent.IsRunning(); }, 30);
    EXPECT_EQ(host->log, (std::vector<std::string>{"parent-start", "child-start", "child-end", "parent-end"}));
}

TEST_F(FrameTaskTest, WaitingForAnotherTaskAndForAsyncOperation) {
    TaskHandle steps = host->StartTask(host->Co_Steps());
    host->StartTask(host->Co_WaitFor(steps));
    AsyncOperation op = AsyncOperation::MakePending();
    host->StartTask(host->Co_WaitAsync(op));
    Step(2);
    // The steps task logs "c" and ends in the second frame, and the task waiting on it, started
    // later, sees that in the same frame. The operation is still pending, so its waiter has logged
    // nothing.
    EXPECT_EQ(host->log, (std::vector<std::string>{"a", "b", "c", "other-ended"}));
    // The task holds its own copy of the operation, so completing this one reaches it through
    // state the copies share.
    op.Complete();
    Step();
    EXPECT_EQ(host->log.back(), "async-done");
}

TEST_F(FrameTaskTest, StoppedTaskNeverResumesAndWaitersWake) {
    TaskHandle steps = host->StartTask(host->Co_Steps());
    host->StartTask(host->Co_WaitFor(steps));
    host->StopTask(steps);
    EXPECT_FALSE(steps);
    // No frame has been stepped yet: StopTask itself wakes the waiter.
    EXPECT_EQ(host->log, (std::vector<std::string>{"a", "other-ended"}));
    Step(3);
    EXPECT_EQ(host->log, (std::vector<std::string>{"a", "other-ended"}));
}

TEST_F(FrameTaskTest, TaskStoppingItselfEndsAtItsNextWait) {
    host->StartTask(host->Co_StopSelf());
    Step(2);
    EXPECT_EQ(host->log, (std::vector<std::string>{"before-stop"}));
    EXPECT_EQ(m_engine->tasks().RunningCount(), 0);
}

TEST_F(FrameTaskTest, TasksDieWithTheirOwner) {
    TaskHandle h = host->StartTask(host->Co_GameWait(10.0f));
    SceneObject::Destroy(host->sceneObject());
    Step();
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(m_engine->tasks().RunningCount(), 0);
}

// A task runs code of the component whose member coroutine it is, whoever started it: it must stop
// when that component goes, not only when its starter does (a resume would touch freed memory,
// which the sanitizer build reports).
class BoundTaskTest : public FrameTaskTest {
protected:
    void SetUp() override {
        // This override replaces the base fixture's SetUp, so it has to call it for host to exist.
        FrameTaskTest::SetUp();
        worker = SceneObject::Create("Worker")->AddComponent<Host>();
    }
    Host* worker = nullptr;
};

TEST_F(BoundTaskTest, TaskStopsWhenTheObjectItRunsOnDiesMidWait) {
    TaskHandle h = host->StartTask(worker->Co_Steps());
    ASSERT_TRUE(h.IsRunning());
    SceneObject::Destroy(worker->sceneObject());
    EXPECT_FALSE(h.IsRunning()) << "stopped when destruction is requested, before the memory goes";
    Step(3);
    EXPECT_EQ(m_engine->tasks().RunningCount(), 0);
    // The worker's steps write to the worker's log, even though host started the task. That log
    // cannot be read here, because the worker was freed at the end of the first frame.
    EXPECT_TRUE(host->log.empty());
}

TEST_F(BoundTaskTest, TaskStopsWhenTheObjectItRunsOnIsDeactivated) {
    TaskHandle h = host->StartTask(worker->Co_Steps());
    worker->sceneObject()->SetActive(false);
    EXPECT_FALSE(h.IsRunning());
    worker->sceneObject()->SetActive(true);
    Step(3);
    EXPECT_EQ(worker->log, (std::vector<std::string>{"a"})) << "a stopped task does not come back";
}

TEST_F(BoundTaskTest, TaskStillStopsWithItsStarter) {
    TaskHandle h = host->StartTask(worker->Co_Steps());
    SceneObject::Destroy(host->sceneObject());
    Step(3);
    EXPECT_FALSE(h.IsRunning());
    // Here the starter dies and the worker lives on, so its log can still be read: "a" from the
    // start, and no "b".
    EXPECT_EQ(worker->log, (std::vector<std::string>{"a"}));
}

TEST_F(BoundTaskTest, ParentWaitingOnAChildOfADyingObjectResumes) {
    // The parent runs on host; its child runs worker's code and dies with worker.
    struct Parent {
        // Being static, this is no component's member coroutine, so destroying the worker ends the
        // awaited child but leaves this task to go on.
        static FrameTask Run(Host* host, Host* worker) {
            co_await worker->Co_Child();
            host->log.push_back("parent-resumed");
        }
    };
    TaskHandle parent = host->StartTask(Parent::Run(host, worker));
    EXPECT_EQ(worker->log, (std::vector<std::string>{"child-start"}));
    EXPECT_EQ(m_engine->tasks().CountOf(host), 2) << "the child belongs to the parent's owner";
    SceneObject::Destroy(worker->sceneObject());
    // The parent resumes inside Destroy: the child is stopped when destruction is requested, and
    // that wakes whoever awaits it, before a frame is stepped.
    EXPECT_EQ(host->log, (std::vector<std::string>{"parent-resumed"}));
    EXPECT_FALSE(parent.IsRunning());
    Step(10);
    EXPECT_EQ(m_engine->tasks().RunningCount(), 0);
}

TEST_F(BoundTaskTest, CodeOfAComponentBeingDestroyedIsNotStarted) {
    SceneObject::Destroy(worker->sceneObject());
    // The worker may still be used here because its memory stays until the frame ends; the Step
    // has to come after this call. Not even the first step runs, so "a" is missing from its log.
    TaskHandle h = host->StartTask(worker->Co_Steps());
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(worker->log.empty());
    Step();
}

TEST_F(FrameTaskTest, HandleOfEndedTaskStaysEmptyWhenSlotIsReused) {
    TaskHandle first = host->StartTask(host->Co_Immediate());
    TaskHandle second = host->StartTask(host->Co_GameWait(1.0f));
    // The first task ended at once and freed its slot, so both handles carry the same index. The
    // index alone therefore does not identify a task, and the old handle must not report the new
    // one as its own.
    EXPECT_EQ(first.index, second.index);
    EXPECT_FALSE(first.IsRunning());
    EXPECT_TRUE(second.IsRunning());
}

// Tasks resume in the order they were started, whatever slots earlier tasks left free: that
// order decides whether a task waiting on another sees it end this frame or the next, so it must
// not depend on what ran before (a fresh stage and one played after others).
TEST_F(FrameTaskTest, TasksResumeInTheOrderTheyWereStartedWhateverSlotsTheyTook) {
    TaskHandle early = host->StartTask(host->Co_Tick("early"));
    host->StartTask(host->Co_Tick("second"));
    host->StartTask(host->Co_Tick("third"));
    // A copy taken before the stop, so the index compared below does not depend on what StopTask
    // does to the handle it is given.
    const TaskHandle earlySlot = early;
    host->StopTask(early);
    TaskHandle reuser = host->StartTask(host->Co_Tick("last"));
    EXPECT_EQ(reuser.index, earlySlot.index) << "the new task takes the freed slot, the lowest";
    host->log.clear();
    Step(2);
    EXPECT_EQ(host->log, (std::vector<std::string>{"second", "third", "last", "second", "third", "last"}));
}

}  // namespace

// ---- calls after the running step ----

class Deferrer : public Component {
public:
    // Belongs to the test and must be set before a coroutine of this class starts, since their
    // first steps may write through it.
    std::vector<std::string>* log = nullptr;
    // Matches the plain function and context pointer that CallAfterStep takes; the context must be
    // a Deferrer, as the cast does not check it.
    static void Note(void* context) { static_cast<Deferrer*>(context)->log->push_back("deferred"); }
    FrameTask Co_Inner() {
        log->push_back("inner");
        TaskScheduler::Current().CallAfterStep(&Deferrer::Note, this);
        // Logged after the call was handed over, so "inner-inside" standing before "deferred"
        // shows that the call did not run on the spot.
        log->push_back(TaskScheduler::Current().InsideStep() ? "inner-inside" : "inner-outside");
        co_await NextFrame{};
    }
    // The coroutine keeps the pointer, not the text, so the name must outlive the wait; the string
    // literals passed by the test do.
    FrameTask Co_NextFrameThenDefer(const char* name) {
        co_await NextFrame{};
        log->push_back(name);
        TaskScheduler::Current().CallAfterStep(&Deferrer::Note, this);
    }
    FrameTask Co_Outer() {
        log->push_back("outer-start");
        // Runs the inner task's first step nested in this one. When it returns, the outer step is
        // still going, so the deferred call stays pending past "outer-end".
        StartTask(Co_Inner());
        log->push_back("outer-end");
        co_await NextFrame{};
        log->push_back("outer-next");
    }
};

TEST_F(FrameTaskTest, ACallAfterTheStepWaitsForTheOutermostStepAndRunsAtOnceOutsideAnyStep) {
    std::vector<std::string> log;
    auto* d = SceneObject::Create("Deferrer")->AddComponent<Deferrer>();
    d->log = &log;
    d->StartTask(d->Co_Outer());
    // Made inside the inner task's step, which runs inside the outer one's: it waits for both.
    EXPECT_EQ(log, (std::vector<std::string>{"outer-start", "inner", "inner-inside", "outer-end", "deferred"}));
    log.clear();
    EXPECT_FALSE(TaskScheduler::Current().InsideStep());
    TaskScheduler::Current().CallAfterStep(&Deferrer::Note, d);
    EXPECT_EQ(log, (std::vector<std::string>{"deferred"}));
    // Made during a resumed step: it runs before the next task of the frame resumes.
    log.clear();
    // The outer task is still waiting for its next frame and would add "outer-next" to the log,
    // which is to hold exactly four entries.
    d->StopAllTasks();
    d->StartTask(d->Co_NextFrameThenDefer("one"));
    d->StartTask(d->Co_NextFrameThenDefer("other"));
    Step();
    ASSERT_EQ(log.size(), 4u);
    // The log reads "one", "deferred", "other", "deferred". Were the calls held until the whole
    // pass was over, entry 1 would be "other".
    EXPECT_EQ(log[1], "deferred");
    EXPECT_EQ(log[3], "deferred");
}
