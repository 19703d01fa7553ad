/*
 * Takes the review manager through its two store steps, request and then launch, with a client
 * whose operations the test completes by hand. The manager advances as frames are stepped and ends
 * with an error flag. A failed or timed-out request ends it before any launch.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "game/flow/ReviewManager.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

/// A store client whose answers the test decides.
struct ScriptedStore {
    // Shared with the manager, so setting isDone or error here is seen on a later frame. A fresh
    // operation is still pending.
    StoreOperationPtr request = std::make_shared<StoreOperation>();
    StoreOperationPtr launch = std::make_shared<StoreOperation>();
    int launches = 0;
};

class ScriptedClient : public StoreReviewClient {
public:
    explicit ScriptedClient(ScriptedStore& s) : m_store(s) {}
    StoreOperationPtr RequestReviewFlow() override { return m_store.request; }
    StoreOperationPtr LaunchReviewFlow(const std::shared_ptr<ReviewInfo>&) override {
        ++m_store.launches;
        return m_store.launch;
    }

private:
    // Refers to the fixture's store, so a store replaced between rounds is seen as well.
    ScriptedStore& m_store;
};

class ReviewManagerTest : public strike::test::EngineFixture {
protected:
    void SetUp() override {
        StoreReviewClient::SetFactory([this] { return std::make_unique<ScriptedClient>(store); });
    }
    // The factory captures this fixture, so it is cleared before the fixture goes.
    void TearDown() override { StoreReviewClient::SetFactory({}); }
    ProjectName::ReviewManager* Place() { return SceneObject::Create("Review")->AddComponent<ProjectName::ReviewManager>(); }
    ScriptedStore store;
};

TEST_F(ReviewManagerTest, RequestThatNeverCompletesFailsAfterTwoSecondsOfGameTime) {
    for (float scale : {1.0f, 0.25f}) {
        m_engine->clock().SetTimeScale(scale);
        auto* review = Place();
        // Two game seconds are 120 frames at scale 1 and 480 at 0.25; the checks sit two frames
        // either side.
        int realFrames = static_cast<int>(2.0f / scale * 60.0f);
        Step(realFrames - 2);
        EXPECT_FALSE(review->IsEnd()) << "scale " << scale;
        Step(4);
        EXPECT_TRUE(review->IsEnd()) << "scale " << scale;
        EXPECT_TRUE(review->HasError());
        EXPECT_EQ(store.launches, 0);
    }
}

TEST_F(ReviewManagerTest, ImmediateFailureEndsWithinTwoFramesWithoutLaunch) {
    store.request->isDone = true;
    store.request->error = 7;
    auto* review = Place();
    Step(3);
    EXPECT_TRUE(review->IsEnd());
    EXPECT_TRUE(review->HasError());
    EXPECT_EQ(store.launches, 0);
}

TEST_F(ReviewManagerTest, LaunchResultDecidesTheErrorFlag) {
    for (int launchError : {0, 3}) {
        // New operations for each round, since the last round's are already done.
        store = ScriptedStore{};
        store.request->isDone = true;
        store.request->result = std::make_shared<ReviewInfo>();
        auto* review = Place();
        Step(3);
        EXPECT_EQ(store.launches, 1);
        EXPECT_FALSE(review->IsEnd());  // the launch is still running
        store.launch->isDone = true;
        store.launch->error = launchError;
        Step();
        EXPECT_TRUE(review->IsEnd());
        EXPECT_EQ(review->HasError(), launchError != 0);
    }
}

TEST_F(ReviewManagerTest, DesktopClientAnswersNotAvailable) {
    // An empty factory brings back the default desktop client.
    StoreReviewClient::SetFactory({});
    auto* review = Place();
    Step(3);
    EXPECT_TRUE(review->IsEnd());
    EXPECT_TRUE(review->HasError());
}

}  // namespace
