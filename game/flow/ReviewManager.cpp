/*
 * Drives the store's two steps from one coroutine; the launch takes the request's result, so it
 * can only follow a finished request. The client is a member so that it outlives the frames on
 * which the coroutine is suspended.
 */
#include "game/flow/ReviewManager.h"

#include "engine/core/Clock.h"

namespace ProjectName {

void ReviewManager::OnFirstFrame() {
    m_isEnd = false;
    m_hasError = false;
    StartTask(CoGooglePlayReview());
}

engine::FrameTask ReviewManager::CoGooglePlayReview() {
    m_client = engine::StoreReviewClient::Make();
    engine::StoreOperationPtr request = m_client->RequestReviewFlow();
    float t0 = engine::Time::GameTime();
    while (!request->isDone && engine::Time::GameTime() - t0 < WAIT_TIME) co_await engine::NextFrame{};
    if (request->isDone) co_await engine::NextFrame{};
    // A request that finishes after the limit is ignored: the attempt has already failed.
    if (!request->isDone || request->error != 0) {
        // Both flags are set before leaving, so a caller that waits on IsEnd is released on
        // failure too.
        m_isEnd = true;
        m_hasError = true;
        co_return;
    }
    // The launch step has no time limit: IsEnd stays false until the operation reports that it is
    // done.
    engine::StoreOperationPtr launch = m_client->LaunchReviewFlow(request->result);
    while (!launch->isDone) co_await engine::NextFrame{};
    m_isEnd = true;
    if (launch->error != 0) m_hasError = true;
}

engine::FrameTask ReviewManager::CoDelay() {
    co_await engine::WaitSeconds{WAIT_TIME};
    m_isEnd = true;
}

}  // namespace ProjectName
