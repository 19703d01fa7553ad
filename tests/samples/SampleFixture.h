// A test engine with the whole application frame (input manager, save store in a temporary
// folder), the project's layers and scene list, every component type registered, the immediate
// GUI and UI pointer events, on a headless 720 x 1280 screen.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Gui.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/UiInput.h"
#include "runtime/AllTypes.h"
#include "tests/frame/FrameFixture.h"

namespace strike::test {

class SampleFixture : public FrameFixture {
protected:
    SampleFixture() {
        std::string error;
        EXPECT_TRUE(engine::ProjectSettings::Load(engine::SceneFiles::ContentPath("project.json"), error)) << error;
        engine::ProjectSettings settings = engine::ProjectSettings::Current();
        settings.settings["saveKey"] = "sample-tests-012";  // 16 bytes, for the save store only
        engine::ProjectSettings::SetCurrent(settings);
        strike::RegisterAllTypes();
        engine::SceneFiles::ClearCache();
        m_uiInput = std::make_unique<engine::UiInput>(*m_engine);
        m_gui = std::make_unique<engine::GuiLayer>(*m_engine, m_device);
        StartUp();
        Step(1);
    }
    ~SampleFixture() override {
        m_gui.reset();
        m_uiInput.reset();
    }
    /// Press and release at a GUI point (top-left origin, y down), then a few frames.
    void Tap(float x, float yFromTop) {
        engine::Vector2 p(x, 1280.0f - yFromTop);
        m_device.QueuePointerDown(p);
        m_device.QueuePointerUp(p);
        Step(3);
    }

    std::unique_ptr<engine::UiInput> m_uiInput;
    std::unique_ptr<engine::GuiLayer> m_gui;
};

}  // namespace strike::test
