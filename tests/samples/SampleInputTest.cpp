// The touch monitor sample from its scene: a flick becomes the screen line 0 in native pixels,
// and the monitor text shows the tracker's state.
#include <gtest/gtest.h>

#include "samples/GLDrawTest.h"
#include "samples/SampleInput.h"
#include "tests/samples/SampleFixture.h"

using engine::Vector2;

namespace strike::test {
namespace {

// Drives the SampleInput scene with queued pointer events and checks its two outputs: the
// monitor's text and the line list of the GLDrawTest on the main camera. The constructor loads the
// scene, looks both components up and runs one frame, so the text is filled before a test reads
// it. Tests queue a gesture first and then step enough frames for its events to be taken in.
class TouchMonitor : public SampleFixture {
protected:
    TouchMonitor() {
        EXPECT_TRUE(m_scenes->LoadSceneNow("SampleInput", false));
        m_monitor = engine::SceneObject::Find("SampleInput")->GetComponent<BaseSample::SampleInput>();
        m_lines = engine::SceneObject::Find("Main Camera")->GetComponent<GLDrawTest>();
        Step(1);
    }
    BaseSample::SampleInput* m_monitor = nullptr;
    GLDrawTest* m_lines = nullptr;
};

TEST_F(TouchMonitor, AFlickIsDrawnAsLineZeroInNativePixels) {
    ASSERT_NE(m_monitor, nullptr);
    ASSERT_NE(m_lines, nullptr);
    m_device.QueuePointerDown({100, 600});
    for (int i = 1; i <= 3; ++i) m_device.QueuePointerMove({100 + 20.0f * static_cast<float>(i), 600 + 50.0f * static_cast<float>(i)});
    // One frame for each queued event: the press and the moves to (120, 650), (140, 700) and (160,
    // 750). The finger is still down, so there is no flick and no line yet.
    Step(4);
    EXPECT_NE(m_monitor->text().find("IsFlick:False"), std::string::npos);
    EXPECT_NE(m_monitor->text().find("Record[0]\n\tid:0\n\tstate:Moved"), std::string::npos) << m_monitor->text();
    EXPECT_TRUE(m_lines->lines().empty());
    m_device.QueuePointerUp({180, 800});
    Step(1);
    EXPECT_NE(m_monitor->text().find("IsFlick:True"), std::string::npos);
    ASSERT_EQ(m_lines->lines().size(), 1u);
    EXPECT_EQ(m_lines->lines()[0].start, Vector2(100, 600));
    EXPECT_EQ(m_lines->lines()[0].end, Vector2(180, 800));

    // A second flick overwrites line 0 instead of adding one.
    m_device.QueuePointerDown({600, 300});
    for (int i = 1; i <= 3; ++i) m_device.QueuePointerMove({600 - 40.0f * static_cast<float>(i), 300});
    // The last move stops at x = 480, so an end of 440 shows that the line runs to the release
    // point.
    m_device.QueuePointerUp({440, 300});
    Step(6);
    ASSERT_EQ(m_lines->lines().size(), 1u);
    EXPECT_EQ(m_lines->lines()[0].start, Vector2(600, 300));
    EXPECT_EQ(m_lines->lines()[0].end, Vector2(440, 300));
}

TEST_F(TouchMonitor, TextListsPinchValuesAndEveryFinger) {
    ASSERT_NE(m_monitor, nullptr);
    const std::string& t = m_monitor->text();
    // Each part is searched for on its own, so their order is not checked and the Illegal state
    // may belong to any record.
    for (const char* part : {"Pinch\n", "\ttouchCount:0\n", "\tisPinch:False\n", "\tpinchRatio:1\n", "Record[3]\n", "\tstate:Illegal\n"})
        EXPECT_NE(t.find(part), std::string::npos) << part << " missing from\n" << t;
}

}  // namespace
}  // namespace strike::test
