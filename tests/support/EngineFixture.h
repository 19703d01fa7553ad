// A test engine built by the host, driven frame by frame at a fixed step. By default it has a
// scene manager only (no device, nothing simulated or drawn); fixtures pass a config for more.
// Each test gets a fresh engine with its own content root (the shipped content), settings and
// layer names, so whatever a test sets goes with it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/host/Host.h"
#include "engine/scene/SceneManager.h"

namespace strike::test {

inline constexpr float STEP = 1.0f / 60.0f;

class EngineFixture : public ::testing::Test {
protected:
    EngineFixture();
    /// A stack of the given parts; fails the test when it cannot be built.
    explicit EngineFixture(engine::HostConfig config);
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

    /// The host's config for a test: the shipped content, no project file read (tests name the
    /// layers and settings they need).
    static engine::HostConfig TestConfig(engine::HostConfig config);

    std::unique_ptr<engine::Host> m_host;
    engine::Engine* m_engine = nullptr;
    engine::SceneManager* m_scenes = nullptr;
};

}  // namespace strike::test
