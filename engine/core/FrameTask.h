// FrameTask: routines that run across frames, as C++20 coroutines.
//
// A function returning FrameTask is a coroutine. Started through a component's StartTask (or the
// scheduler), its first step runs at once in the caller's frame, up to its first co_await. After
// that the scheduler resumes it once per frame, at the task point of the frame order, when its
// wait is over:
//
//   co_await NextFrame{};            // the next frame's task point
//   co_await WaitSeconds{0.25f};     // game time (slowed by the time scale)
//   co_await WaitRealSeconds{0.25f}; // real time
//   co_await other->Co_Child();      // a child task: starts it now, waits for its end
//   co_await otherHandle;            // until that (unrelated) task ends or is stopped
//   co_await asyncOperation;         // until the operation is done
//
// A task belongs to one owner (the component that started it) and is bound to the component whose
// member coroutine it runs (its `this`, recorded when the coroutine is made). It is stopped when
// either of the two is destroyed or its object deactivated, so a task never resumes into a
// component that is gone. A child task has the parent's owner; its parent resumes when it ends or
// is stopped. A stopped task never resumes; a task that stops itself runs on to its next co_await
// and is then destroyed. Slots are reused with a generation counter, so a TaskHandle of an ended
// task reads as not running.
#pragma once

#include "engine/core/Coroutine.h"
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace engine {

class Component;
struct AsyncOperationState;
class TaskScheduler;
class Clock;

struct TaskHandle {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;

    /// True while the task has neither finished nor been stopped.
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    void Reset() { index = UINT32_MAX; generation = 0; }
    bool operator==(const TaskHandle&) const = default;
};

class FrameTask {
public:
    struct promise_type {
        uint32_t slot = UINT32_MAX;
        Component* bound = nullptr;  ///< the component whose member coroutine this is, if any

        promise_type() = default;
        /// A member coroutine's first argument is its object: a component is recorded as bound.
        /// (g++ deduces Self as a reference to the object type, clang as the type; both are stripped.)
        template <class Self, class... Args>
        explicit promise_type(Self& self, Args&...) {
            if constexpr (std::is_base_of_v<Component, std::remove_cvref_t<Self>>)
                bound = const_cast<std::remove_cvref_t<Self>*>(&self);
        }
        FrameTask get_return_object() { return FrameTask{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Task frames come from per-size free lists, so starting a task in steady state (a kick,
        // a run, a receive) reuses memory instead of allocating.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    /// Fills this thread's free lists with `perSize` frames of every pooled size up to `maxBytes`,
    /// so the first task of a kind started during play (a receive run) takes a kept frame instead
    /// of allocating. Frames are kept for the thread's life; does nothing where frames are not pooled.
    static void ReserveFrames(int perSize, std::size_t maxBytes);
    using Handle = std::coroutine_handle<promise_type>;

    FrameTask() = default;
    explicit FrameTask(Handle h) : m_handle(h) {}
    FrameTask(FrameTask&& o) noexcept : m_handle(o.m_handle) { o.m_handle = nullptr; }
    FrameTask& operator=(FrameTask&& o) noexcept;
    FrameTask(const FrameTask&) = delete;
    FrameTask& operator=(const FrameTask&) = delete;
    ~FrameTask();

    /// Gives up ownership of the coroutine (the scheduler takes it).
    Handle Release() {
        Handle h = m_handle;
        m_handle = nullptr;
        return h;
    }
    bool valid() const { return static_cast<bool>(m_handle); }
    /// The component whose member coroutine this task runs (nullptr for other coroutines).
    Component* bound() const { return m_handle ? m_handle.promise().bound : nullptr; }

    /// Awaiting a FrameTask starts it as a child on the awaiting task's owner and waits for its
    /// end; this is the one way to run a child task.
    struct ChildAwaiter {
        TaskHandle child;
        bool await_ready() const noexcept { return !child.IsRunning(); }
        void await_suspend(std::coroutine_handle<> h);
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() &&;

private:
    Handle m_handle;
};

enum class WaitKind : int { None = 0, NextFrame, GameTime, RealTime, Task, Async };

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

/// Waits seconds of game time; 0 or less waits for the next frame.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

/// Waits seconds of real (unscaled) time; 0 or less waits for the next frame.
struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

struct TaskAwaiter {
    TaskHandle target;
    bool await_ready() const noexcept { return !target.IsRunning(); }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
inline TaskAwaiter operator co_await(TaskHandle h) { return TaskAwaiter{h}; }

struct AsyncAwaiter {
    std::shared_ptr<AsyncOperationState> op;
    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

/// Runs every FrameTask of one engine. One per engine; reached through TaskScheduler::Current().
class TaskScheduler {
public:
    explicit TaskScheduler(const Clock& clock);
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    static TaskScheduler& Current();

    /// Takes the task, runs its first step now and returns its handle (not running if it ended).
    /// A task bound to a component that is destroyed or inactive is not started.
    TaskHandle Start(Component* owner, FrameTask task);
    /// Stops one task; a stopped task never resumes. Stopping an ended task does nothing.
    void Stop(TaskHandle handle);
    /// Stops every task owned by, or bound to, the component.
    void StopAll(const Component* component);
    bool IsRunning(TaskHandle handle) const;
    int RunningCount() const { return m_running; }
    /// Number of running tasks owned by owner.
    int CountOf(const Component* owner) const;

    /// Resumes every task whose wait is over, in the order the tasks were started (tasks started
    /// meanwhile wait for the next pass). Called once per frame at the task point.
    void ResumeDue();

    /// A call to run once no task step is running: at once when none runs, else as soon as the
    /// outermost running step has returned (same frame, before the next task resumes). Calls
    /// run in the order made. `context` must outlive that moment.
    using DeferredCall = void (*)(void* context);
    void CallAfterStep(DeferredCall call, void* context);
    /// True while a task step runs (a task's code is on the call stack).
    bool InsideStep() const { return !m_runningStack.empty(); }

    // Used by the awaiters of the running task.
    void SetWait(WaitKind kind, double until);
    void SetWaitTask(TaskHandle target);
    void SetWaitAsync(std::shared_ptr<AsyncOperationState> op);
    Component* CurrentOwner() const;

private:
    struct Slot {
        FrameTask::Handle coroutine;
        Component* owner = nullptr;
        Component* bound = nullptr;
        uint32_t generation = 1;
        bool live = false;
        bool stopped = false;
        WaitKind wait = WaitKind::None;
        int64_t readyFrame = 0;
        double until = 0;
        TaskHandle waitTask;
        std::shared_ptr<AsyncOperationState> waitAsync;
    };
    void Resume(uint32_t index);
    void Finish(uint32_t index);
    void RunDeferredCalls();
    bool WaitOver(const Slot& slot) const;
    /// Removes the entries of ended tasks from m_order (never while it is walked).
    void DropEnded();

    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_free;
    // Every task in the order it was started; an ended task's entry stays until DropEnded. Tasks
    // resume in this order, not in the order of their slots: slots are reused as tasks end, so
    // their order tells what ran before (another stage, another scene), and one frame's order of
    // two tasks decides whether a wait on the other ends in this frame or the next.
    std::vector<TaskHandle> m_order;
    int m_orderWalks = 0;  // walks of m_order under way (nested through the steps they resume)
    std::vector<uint32_t> m_runningStack;
    struct Deferred {
        DeferredCall call;
        void* context;
    };
    std::vector<Deferred> m_deferred;  // waiting for the running stack to empty
    bool m_runningDeferred = false;
    int m_running = 0;
    const Clock& m_clock;
};

}  // namespace engine
