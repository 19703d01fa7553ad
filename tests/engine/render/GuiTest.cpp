// The immediate GUI driven headless through the scripted device.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/Gui.h"
#include "tests/engine/render/RenderFixture.h"
#include "tests/support/TempPath.h"

using namespace engine;

namespace strike::test {
namespace {

class Menu : public Component {
public:
    int presses[3] = {0, 0, 0};
    void OnGui() override {
        static const char* labels[] = {"モード1", "モード2", "モード3"};
        for (int i = 0; i < 3; ++i)
            if (Gui::Button(Rect(45, 80 + 400.0f * i, 630, 400), labels[i], 40)) ++presses[i];
        Gui::Label(Rect(0, 0, 720, 40), "Demo 1.0", 24);
        Gui::Box(Rect(0, 1240, 720, 40), Color(0, 0, 0, 0.5f));
    }
};

class GuiHeadless : public RenderFixture {
protected:
    GuiHeadless() : RenderFixture(720, 1280, false), m_gui(*m_engine, *m_device) {}
    GuiLayer m_gui;
};

TEST_F(GuiHeadless, ButtonPressedByPointerDownThenUpOverIt) {
    auto* menu = SceneObject::Create("Menu")->AddComponent<Menu>();
    Step(1);
    // The first row spans y 80..480 from the top, 800..1200 from the bottom (device coordinates).
    m_device->QueuePointerDown({360, 1000});
    m_device->QueuePointerUp({360, 1000});
    Step(2);
    EXPECT_EQ(menu->presses[0], 1);
    EXPECT_EQ(menu->presses[1], 0);
    EXPECT_EQ(menu->presses[2], 0);
    // Pressed on one button and released over another: no press.
    m_device->QueuePointerDown({360, 1000});
    m_device->QueuePointerMove({360, 100});
    m_device->QueuePointerUp({360, 100});
    Step(3);
    EXPECT_EQ(menu->presses[0] + menu->presses[1] + menu->presses[2], 1);
}

TEST_F(GuiHeadless, GuiCallsOutsideThePassDoNothingAndAFontIsFound) {
    EXPECT_FALSE(Gui::InPass());
    EXPECT_FALSE(Gui::Button(Rect(0, 0, 100, 100), "x", 20));
    // Debian's fonts-ipafont-gothic is a build dependency; without it the built-in font stands in.
    EXPECT_FALSE(m_gui.fontPath().empty());
}

class GuiDrawn : public RenderFixture {
protected:
    GuiDrawn() : RenderFixture(720, 1280, true), m_gui(*m_engine, *m_device) {}
    GuiLayer m_gui;
};

TEST_F(GuiDrawn, ButtonsWithJapaneseLabelsAreDrawnOverTheScene) {
    ASSERT_TRUE(m_context->ok()) << m_context->error();
    MakeCamera({0, 0, -5}, Color(0, 0, 0, 1));
    SceneObject::Create("Menu")->AddComponent<Menu>();
    m_gui.Preload("モード1モード2モード3", 40);
    RenderFrame();
    Color button = Pixel(100, 1150);  // inside the first button, away from its text
    EXPECT_GT(button.b, 0.2f);        // the default button colour is a blue
    // The label text adds light pixels in the middle of the button.
    int bright = 0;
    for (int y = 960; y < 1040; ++y)
        for (int x = 280; x < 440; ++x)
            if (Pixel(x, y).r > 0.8f) ++bright;
    EXPECT_GT(bright, 100);
    const std::string path = strike::test::TempPath("gui_menu.png");
    ASSERT_TRUE(Screenshot::Capture(path));
    EXPECT_TRUE(std::filesystem::file_size(path) > 1000);
}

}  // namespace
}  // namespace strike::test
