// Asynchronous operations (scene loads and unloads, resource loads) with a done flag that the
// engine advances once per frame. Copies share one state; a FrameTask can co_await one.
#pragma once

#include <memory>
#include <string>

#include "engine/core/FrameTask.h"

namespace engine {

struct AsyncOperationState {
    bool isDone = false;
    float progress = 0.0f;
    std::string error;  ///< empty unless the operation failed (it is done all the same)
};

class AsyncOperation {
public:
    AsyncOperation() = default;
    static AsyncOperation MakePending() { return AsyncOperation(std::make_shared<AsyncOperationState>()); }
    static AsyncOperation MakeDone(std::string error = {}) {
        AsyncOperation op = MakePending();
        op.Complete(std::move(error));
        return op;
    }

    bool valid() const { return static_cast<bool>(m_state); }
    bool isDone() const { return !m_state || m_state->isDone; }
    float progress() const { return m_state ? m_state->progress : 1.0f; }
    const std::string& error() const {
        static const std::string none;
        return m_state ? m_state->error : none;
    }
    bool failed() const { return m_state && !m_state->error.empty(); }

    void SetProgress(float p) { if (m_state) m_state->progress = p; }
    void Complete(std::string error = {}) {
        if (!m_state) return;
        m_state->progress = 1.0f;
        m_state->error = std::move(error);
        m_state->isDone = true;
    }

    AsyncAwaiter operator co_await() const { return AsyncAwaiter{m_state}; }

private:
    explicit AsyncOperation(std::shared_ptr<AsyncOperationState> s) : m_state(std::move(s)) {}
    std::shared_ptr<AsyncOperationState> m_state;
};

}  // namespace engine
