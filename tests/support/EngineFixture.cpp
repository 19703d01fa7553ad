#include "tests/support/EngineFixture.h"

#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneFile.h"

namespace strike::test {

EngineFixture::EngineFixture() {
    engine::SceneFiles::SetContentRoot(STRIKE_CONTENT_DIR);
    engine::ProjectSettings::SetCurrent({});
    m_engine = std::make_unique<engine::Engine>();
    m_scenes = std::make_unique<engine::SceneManager>(*m_engine);
}

EngineFixture::~EngineFixture() {
    m_scenes.reset();
    m_engine.reset();
}

void EngineFixture::Step(int n, float step) {
    for (int i = 0; i < n; ++i) m_engine->Frame(step);
}

}  // namespace strike::test
