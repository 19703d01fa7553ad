/*
 * Chooses which store client the program gets, and supplies the desktop one, whose operations are
 * already finished with an error when returned.
 */
#include "engine/platform/StoreReviewClient.h"

#include "engine/core/Log.h"

namespace engine {
namespace {
// A function-local static exists from its first use, so a factory can be set even during another
// file's static initialisation.
StoreReviewClient::Factory& CurrentFactory() {
    static StoreReviewClient::Factory factory;
    return factory;
}
// Builds a fresh operation per call, so callers do not share one.
StoreOperationPtr NotAvailable() {
    auto op = std::make_shared<StoreOperation>();
    op->isDone = true;
    op->error = StoreReviewClient::ERROR_NOT_AVAILABLE;
    return op;
}
}  // namespace

std::unique_ptr<StoreReviewClient> StoreReviewClient::Make() {
    if (CurrentFactory()) return CurrentFactory()();
    return std::make_unique<DesktopStoreReviewClient>();
}

void StoreReviewClient::SetFactory(Factory factory) { CurrentFactory() = std::move(factory); }

StoreOperationPtr DesktopStoreReviewClient::RequestReviewFlow() {
    Log::Info("Store review: not available here");
    return NotAvailable();
}

StoreOperationPtr DesktopStoreReviewClient::LaunchReviewFlow(const std::shared_ptr<ReviewInfo>&) { return NotAvailable(); }

}  // namespace engine
