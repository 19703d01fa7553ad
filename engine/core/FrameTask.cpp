#include "engine/core/FrameTask.h"

#include <algorithm>
#include <cassert>
#include <exception>
#include <string>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

// Scheduling notes.
// Tasks live in slots with a generation; a handle names (slot, generation). All resumption goes
// through Resume(), which keeps a stack of running slots (a task may start or stop others, and a
// child may finish inside its parent's step). When a task ends, every task waiting for it resumes
// at once, in the same frame, as a parent waiting on its child expects. Waits are never over in
// the frame they were set in, so a task resumes at most once per frame for each of its waits.

namespace {
constexpr std::size_t FRAME_GRANULE = 64;
constexpr std::size_t FRAME_POOLED_MAX = 4096;
constexpr std::size_t FRAME_CLASSES = FRAME_POOLED_MAX / FRAME_GRANULE + 1;
struct FreeFrame {
    FreeFrame* next;
};
// One thread runs an engine; each thread keeps its own lists.
thread_local FreeFrame* t_freeFrames[FRAME_CLASSES] = {};
}  // namespace

// Under the address sanitizer frames go straight to the heap, so a frame used after its task
// ended is still reported.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool POOL_FRAMES = false;
#else
constexpr bool POOL_FRAMES = true;
#endif

void* FrameTask::promise_type::operator new(std::size_t size) {
    if (!POOL_FRAMES) return ::operator new(size);
    std::size_t cls = (size + FRAME_GRANULE - 1) / FRAME_GRANULE;
    if (cls >= FRAME_CLASSES) return ::operator new(size);
    if (FreeFrame* f = t_freeFrames[cls]) {
        t_freeFrames[cls] = f->next;
        return f;
    }
    return ::operator new(cls * FRAME_GRANULE);
}

void FrameTask::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    if (!POOL_FRAMES) {
        ::operator delete(frame);
        return;
    }
    std::size_t cls = (size + FRAME_GRANULE - 1) / FRAME_GRANULE;
    if (cls >= FRAME_CLASSES) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = t_freeFrames[cls];
    t_freeFrames[cls] = f;
}

void FrameTask::ReserveFrames(int perSize, std::size_t maxBytes) {
    if (!POOL_FRAMES) return;
    std::size_t lastClass = std::min(FRAME_CLASSES - 1, maxBytes / FRAME_GRANULE);
    for (std::size_t cls = 1; cls <= lastClass; ++cls) {
        int have = 0;
        for (FreeFrame* f = t_freeFrames[cls]; f; f = f->next) ++have;
        for (; have < perSize; ++have) {
            auto* f = static_cast<FreeFrame*>(::operator new(cls * FRAME_GRANULE));
            f->next = t_freeFrames[cls];
            t_freeFrames[cls] = f;
        }
    }
}

void FrameTask::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("FrameTask ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("FrameTask ended by an unknown exception");
    }
}

FrameTask& FrameTask::operator=(FrameTask&& o) noexcept {
    if (this != &o) {
        if (m_handle) m_handle.destroy();
        m_handle = o.m_handle;
        o.m_handle = nullptr;
    }
    return *this;
}

FrameTask::~FrameTask() {
    if (m_handle) m_handle.destroy();
}

FrameTask::ChildAwaiter FrameTask::operator co_await() && {
    TaskScheduler& s = TaskScheduler::Current();
    return ChildAwaiter{s.Start(s.CurrentOwner(), std::move(*this))};
}

void FrameTask::ChildAwaiter::await_suspend(std::coroutine_handle<>) { TaskScheduler::Current().SetWaitTask(child); }

bool TaskHandle::IsRunning() const {
    if (index == UINT32_MAX || !Engine::HasCurrent()) return false;
    return TaskScheduler::Current().IsRunning(*this);
}

void NextFrame::await_suspend(std::coroutine_handle<>) const { TaskScheduler::Current().SetWait(WaitKind::NextFrame, 0); }
void WaitSeconds::await_suspend(std::coroutine_handle<>) const { TaskScheduler::Current().SetWait(WaitKind::GameTime, seconds); }
void WaitRealSeconds::await_suspend(std::coroutine_handle<>) const { TaskScheduler::Current().SetWait(WaitKind::RealTime, seconds); }
void TaskAwaiter::await_suspend(std::coroutine_handle<>) const { TaskScheduler::Current().SetWaitTask(target); }
bool AsyncAwaiter::await_ready() const noexcept { return !op || op->isDone; }
void AsyncAwaiter::await_suspend(std::coroutine_handle<>) const { TaskScheduler::Current().SetWaitAsync(op); }

TaskScheduler::TaskScheduler(const Clock& clock) : m_clock(clock) {
    m_slots.reserve(512);
    m_free.reserve(512);
    m_order.reserve(512);
    m_runningStack.reserve(32);
    m_deferred.reserve(16);
}

TaskScheduler::~TaskScheduler() {
    for (auto& slot : m_slots)
        if (slot.live && slot.coroutine) slot.coroutine.destroy();
}

TaskScheduler& TaskScheduler::Current() { return Engine::Current().tasks(); }

TaskHandle TaskScheduler::Start(Component* owner, FrameTask task) {
    if (!task.valid()) return {};
    Component* bound = task.bound();
    // The code of a component whose destruction is under way must not start running.
    if (bound && bound->isDestroyed()) return {};
    uint32_t index;
    if (!m_free.empty()) {
        index = m_free.back();
        m_free.pop_back();
    } else {
        index = static_cast<uint32_t>(m_slots.size());
        m_slots.emplace_back();
    }
    Slot& slot = m_slots[index];
    slot.coroutine = task.Release();
    slot.coroutine.promise().slot = index;
    slot.owner = owner;
    slot.bound = bound;
    slot.live = true;
    slot.stopped = false;
    slot.wait = WaitKind::None;
    slot.waitTask.Reset();
    slot.waitAsync.reset();
    ++m_running;
    TaskHandle handle{index, slot.generation};
    if (m_orderWalks == 0 && m_order.size() >= 2 * static_cast<size_t>(m_running) + 64) DropEnded();
    m_order.push_back(handle);
    Resume(index);
    return handle;
}

bool TaskScheduler::IsRunning(TaskHandle h) const {
    if (h.index >= m_slots.size()) return false;
    const Slot& slot = m_slots[h.index];
    return slot.live && !slot.stopped && slot.generation == h.generation;
}

int TaskScheduler::CountOf(const Component* owner) const {
    int n = 0;
    for (const auto& slot : m_slots) n += (slot.live && !slot.stopped && slot.owner == owner) ? 1 : 0;
    return n;
}

Component* TaskScheduler::CurrentOwner() const {
    return m_runningStack.empty() ? nullptr : m_slots[m_runningStack.back()].owner;
}

void TaskScheduler::Stop(TaskHandle h) {
    if (!IsRunning(h)) return;
    Slot& slot = m_slots[h.index];
    slot.stopped = true;
    for (uint32_t running : m_runningStack)
        if (running == h.index) return;  // destroyed when its current step suspends
    Finish(h.index);
}

void TaskScheduler::StopAll(const Component* component) {
    ++m_orderWalks;
    for (size_t k = 0; k < m_order.size(); ++k) {
        const TaskHandle task = m_order[k];
        const Slot& slot = m_slots[task.index];
        if (IsRunning(task) && (slot.owner == component || slot.bound == component)) Stop(task);
    }
    --m_orderWalks;
}

void TaskScheduler::DropEnded() {
    if (m_orderWalks > 0) return;
    m_order.erase(std::remove_if(m_order.begin(), m_order.end(),
                                 [this](TaskHandle t) { return !m_slots[t.index].live || m_slots[t.index].generation != t.generation; }),
                  m_order.end());
}

void TaskScheduler::SetWait(WaitKind kind, double seconds) {
    assert(!m_runningStack.empty() && "a FrameTask wait was awaited outside a running task");
    Slot& slot = m_slots[m_runningStack.back()];
    slot.wait = kind;
    slot.readyFrame = m_clock.frameCount() + 1;
    if (kind == WaitKind::GameTime) slot.until = m_clock.gameTime() + seconds;
    else if (kind == WaitKind::RealTime) slot.until = m_clock.realTime() + seconds;
}

void TaskScheduler::SetWaitTask(TaskHandle target) {
    assert(!m_runningStack.empty());
    Slot& slot = m_slots[m_runningStack.back()];
    slot.wait = WaitKind::Task;
    slot.waitTask = target;
    slot.readyFrame = 0;  // a task end wakes its waiters at once, even in the same frame
}

void TaskScheduler::SetWaitAsync(std::shared_ptr<AsyncOperationState> op) {
    assert(!m_runningStack.empty());
    Slot& slot = m_slots[m_runningStack.back()];
    slot.wait = WaitKind::Async;
    slot.waitAsync = std::move(op);
    slot.readyFrame = m_clock.frameCount() + 1;
}

bool TaskScheduler::WaitOver(const Slot& slot) const {
    if (m_clock.frameCount() < slot.readyFrame) return false;
    switch (slot.wait) {
        case WaitKind::None:
        case WaitKind::NextFrame: return true;
        case WaitKind::GameTime: return m_clock.gameTime() >= slot.until - 1e-9;
        case WaitKind::RealTime: return m_clock.realTime() >= slot.until - 1e-9;
        case WaitKind::Task: return !IsRunning(slot.waitTask);
        case WaitKind::Async: return !slot.waitAsync || slot.waitAsync->isDone;
    }
    return true;
}

void TaskScheduler::Resume(uint32_t index) {
    m_runningStack.push_back(index);
    m_slots[index].wait = WaitKind::None;
    m_slots[index].coroutine.resume();
    m_runningStack.pop_back();
    Slot& slot = m_slots[index];
    if (slot.stopped || slot.coroutine.done()) Finish(index);
    if (m_runningStack.empty()) RunDeferredCalls();
}

void TaskScheduler::CallAfterStep(DeferredCall call, void* context) {
    if (!call) return;
    if (m_runningStack.empty() && !m_runningDeferred) {
        call(context);
        return;
    }
    m_deferred.push_back({call, context});
}

void TaskScheduler::RunDeferredCalls() {
    if (m_runningDeferred) return;
    m_runningDeferred = true;
    // A call may start tasks (whose steps may defer more calls) or defer calls itself; those
    // join the queue and run here too, in order.
    for (size_t i = 0; i < m_deferred.size(); ++i) {
        const Deferred d = m_deferred[i];
        d.call(d.context);
    }
    m_deferred.clear();
    m_runningDeferred = false;
}

void TaskScheduler::Finish(uint32_t index) {
    Slot& slot = m_slots[index];
    if (!slot.live) return;
    FrameTask::Handle coroutine = slot.coroutine;
    uint32_t finishedGeneration = slot.generation;
    slot.live = false;
    slot.coroutine = nullptr;
    slot.owner = nullptr;
    slot.bound = nullptr;
    slot.waitAsync.reset();
    ++slot.generation;
    --m_running;
    m_free.push_back(index);
    coroutine.destroy();
    // Wake the tasks that waited for this one, in the order they were started.
    ++m_orderWalks;
    for (size_t k = 0; k < m_order.size(); ++k) {
        const TaskHandle task = m_order[k];
        if (!IsRunning(task)) continue;
        const Slot& waiter = m_slots[task.index];
        if (waiter.wait == WaitKind::Task && waiter.waitTask.index == index && waiter.waitTask.generation == finishedGeneration) {
            bool alreadyRunning = false;
            for (uint32_t r : m_runningStack) alreadyRunning |= (r == task.index);
            if (!alreadyRunning) Resume(task.index);
        }
    }
    --m_orderWalks;
}

void TaskScheduler::ResumeDue() {
    // The tasks of the pass's start: those started while it runs wait at least until the next frame.
    ++m_orderWalks;
    const size_t count = m_order.size();
    for (size_t k = 0; k < count; ++k) {
        const TaskHandle task = m_order[k];
        if (IsRunning(task) && WaitOver(m_slots[task.index])) Resume(task.index);
    }
    --m_orderWalks;
    DropEnded();
}

}  // namespace engine
