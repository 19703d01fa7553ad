// The store's in-app review service: request a review flow (its result is a review-info object),
// then launch the flow with it. Each step is an asynchronous operation with a done flag and an
// error code (0 = no error).
//
// The desktop client answers at once with an error: a review dialog is not available here. Tests
// install a scripted client through SetFactory.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

struct ReviewInfo {
    std::string token;
};

struct StoreOperation {
    bool isDone = false;
    int error = 0;  ///< 0 = no error
    std::shared_ptr<ReviewInfo> result;  ///< the review info, for a finished request
};
using StoreOperationPtr = std::shared_ptr<StoreOperation>;

class StoreReviewClient {
public:
    static constexpr int ERROR_NOT_AVAILABLE = -1;  ///< no review service on this platform

    virtual ~StoreReviewClient() = default;
    virtual StoreOperationPtr RequestReviewFlow() = 0;
    virtual StoreOperationPtr LaunchReviewFlow(const std::shared_ptr<ReviewInfo>& info) = 0;

    /// Makes the client of this platform (the desktop client unless a factory was set).
    static std::unique_ptr<StoreReviewClient> Make();
    using Factory = std::function<std::unique_ptr<StoreReviewClient>()>;
    /// Replaces the platform client (tests, a phone build); an empty factory restores the default.
    static void SetFactory(Factory factory);
};

/// Answers every step at once with ERROR_NOT_AVAILABLE.
class DesktopStoreReviewClient : public StoreReviewClient {
public:
    StoreOperationPtr RequestReviewFlow() override;
    StoreOperationPtr LaunchReviewFlow(const std::shared_ptr<ReviewInfo>& info) override;
};

}  // namespace engine
