// Input scripts on a headless device: each pointer action reaches the device in the frame it is
// written for, at the position written (pixels from the top left), and of two actions written for
// one frame the second follows in the next frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/HeadlessDevice.h"
#include "runtime/InputScript.h"
#include "tests/support/EngineFixture.h"

namespace strike::test {
namespace {

struct Seen {
    bool down, held, up;
    engine::Vector2 position;
};

class InputScriptTest : public EngineFixture {
protected:
    InputScriptTest() : m_device(*m_engine) { m_device.SetScreenSize({720, 1280}); }

    /// The device's pointer after each of the frames 1 .. frames.
    std::vector<Seen> Play(const std::string& script, int frames) {
        InputScript input;
        std::string error;
        EXPECT_TRUE(input.Parse(script, "script", error)) << error;
        std::vector<Seen> seen;
        for (int frame = 1; frame <= frames; ++frame) {
            input.Apply(frame, m_device, &m_device);
            m_device.PollDevice();
            seen.push_back({m_device.GetMouseButtonDown(), m_device.GetMouseButton(), m_device.GetMouseButtonUp(), m_device.mousePosition()});
        }
        return seen;
    }

    engine::HeadlessDevice m_device;
};

TEST_F(InputScriptTest, EachActionArrivesInItsFrameAtItsPosition) {
    const std::vector<Seen> seen = Play(R"({"events": [
        {"frame": 3, "action": "down", "x": 100, "y": 200},
        {"frame": 5, "action": "move", "x": 150, "y": 250},
        {"frame": 7, "action": "up", "x": 150, "y": 250}]})", 8);
    struct Row {
        int frame;
        bool down, held, up;
        engine::Vector2 position;  // bottom-left origin, as the device has it
    };
    const Row rows[] = {
        {2, false, false, false, {0, 0}},     {3, true, true, false, {100, 1080}}, {4, false, true, false, {100, 1080}},
        {5, false, true, false, {150, 1030}}, {7, false, false, true, {150, 1030}}, {8, false, false, false, {150, 1030}},
    };
    for (const Row& r : rows) {
        const Seen& s = seen[static_cast<size_t>(r.frame - 1)];
        EXPECT_EQ(s.down, r.down) << "frame " << r.frame;
        EXPECT_EQ(s.held, r.held) << "frame " << r.frame;
        EXPECT_EQ(s.up, r.up) << "frame " << r.frame;
        if (r.frame > 2) {
            EXPECT_EQ(s.position, r.position) << "frame " << r.frame;
        }
    }
}

TEST_F(InputScriptTest, TwoActionsOfOneFrameTakeTwoFrames) {
    const std::vector<Seen> seen = Play(R"({"events": [
        {"frame": 2, "action": "down", "x": 10, "y": 10},
        {"frame": 2, "action": "up", "x": 10, "y": 10}]})", 4);
    EXPECT_TRUE(seen[1].down);
    EXPECT_FALSE(seen[1].up);
    EXPECT_TRUE(seen[2].up);
    EXPECT_FALSE(seen[2].held);
}

}  // namespace
}  // namespace strike::test
