// ReviewManager: asks the store to show its in-app review dialog. Placed in a scene, it starts on
// its first frame, runs the two-step flow (request, then launch), gives the request at most
// WAIT_TIME seconds of game time, and leaves two flags, finished and failed.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"
#include "engine/platform/StoreReviewClient.h"

namespace ProjectName {

class ReviewManager : public engine::Component {
public:
    static constexpr float WAIT_TIME = 2.0f;  ///< seconds of game time for the request step

    bool IsEnd() const { return m_isEnd; }
    bool HasError() const { return m_hasError; }

    void OnFirstFrame() override;

private:
    engine::FrameTask CoGooglePlayReview();
    engine::FrameTask CoDelay();

    bool m_isEnd = false;
    bool m_hasError = false;
    std::unique_ptr<engine::StoreReviewClient> m_client;
};

}  // namespace ProjectName
