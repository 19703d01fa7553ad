// A test engine: an Engine with a SceneManager, driven frame by frame at a fixed step.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/SceneManager.h"

namespace strike::test {

inline constexpr float STEP = 1.0f / 60.0f;

class EngineFixture : public ::testing::Test {
protected:
    EngineFixture();
    ~EngineFixture() override;

    /// Runs n frames of `step` real seconds each.
    void Step(int n = 1, float step = STEP);
    /// Runs frames until pred() holds or maxFrames pass; returns whether it held.
    template <class Pred>
    bool StepUntil(Pred pred, int maxFrames = 600, float step = STEP) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            Step(1, step);
        }
        return pred();
    }

    std::unique_ptr<engine::Engine> m_engine;
    std::unique_ptr<engine::SceneManager> m_scenes;
};

}  // namespace strike::test
