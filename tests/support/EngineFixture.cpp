/*
 * Builds and starts a host for each test, then advances its engine frame by frame; the default
 * constructor delegates to the one that takes a config.
 */
#include "tests/support/EngineFixture.h"

namespace strike::test {

engine::HostConfig EngineFixture::TestConfig(engine::HostConfig config) {
    config.readProjectFile = false;
    return config;
}

EngineFixture::EngineFixture() : EngineFixture(engine::HostConfig::ScenesOnly(STRIKE_CONTENT_DIR)) {}

EngineFixture::EngineFixture(engine::HostConfig config) {
    m_host = std::make_unique<engine::Host>(TestConfig(std::move(config)));
    std::string error;
    bool started = m_host->LoadProject(error) && m_host->Start(error);
    EXPECT_TRUE(started) << error;
    m_engine = &m_host->engine();
    // After a failed start m_scenes stays null; the expectation above has then already failed the
    // test.
    if (started) m_scenes = &m_host->scenes();
}

EngineFixture::~EngineFixture() { m_host.reset(); }

void EngineFixture::Step(int n, float step) {
    for (int i = 0; i < n; ++i) m_engine->Frame(step);
}

}  // namespace strike::test
