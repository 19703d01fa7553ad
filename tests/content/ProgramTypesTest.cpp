// Components a scene may name: every one of them is in the program's registration list, so a
// scene that places it loads and runs.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "game/flow/ReviewManager.h"
#include "runtime/AllTypes.h"
#include "tests/support/EngineFixture.h"

namespace strike::test {
namespace {

class ProgramTypes : public EngineFixture {
protected:
    ProgramTypes() { RegisterAllTypes(); }
};

TEST_F(ProgramTypes, AScenePlacingAReviewManagerLoadsAndTheReviewRunsToItsEnd) {
    ASSERT_NE(engine::TypeRegistry::Instance().Find("ReviewManager"), nullptr);
    engine::LogCapture log;
    m_scenes->RegisterDocument("Review", nlohmann::json::parse(R"({"objects": [{"name": "Review", "components": [{"type": "ReviewManager"}]}]})"));
    ASSERT_TRUE(m_scenes->LoadSceneNow("Review", false));
    engine::SceneObject* o = engine::SceneObject::Find("Review");
    ASSERT_NE(o, nullptr);
    auto* review = o->GetComponent<ProjectName::ReviewManager>();
    ASSERT_NE(review, nullptr);
    // The desktop store has no review flow: the attempt ends with the error flag within the limit.
    EXPECT_TRUE(StepUntil([&] { return review->IsEnd(); }, 200));
    EXPECT_TRUE(review->HasError());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace strike::test
