/*
 * Checks which Android calls DeviceVibration makes, using a bridge that records them instead of a
 * device. The fixture installs the bridge, a test triggers a vibration or a system sound, and the
 * recorded calls are compared in order. The first use adds two lookup calls in front, which
 * Pulses() cuts off. The bridge is shared through DeviceVibration's static state, so each fixture
 * takes it out again.
 */
#include <vector>

#include <gtest/gtest.h>

#include "util/DeviceVibration.h"
#include "util/RecordingAndroidBridge.h"

using KestrelLib::DeviceVibration;
using KestrelLib::RecordingAndroidBridge;
using CallKind = RecordingAndroidBridge::CallKind;
using VibType = DeviceVibration::VibType;

namespace strike::test {
namespace {

class VibrationTest : public ::testing::Test {
protected:
    VibrationTest() { DeviceVibration::SetBridge(&m_bridge); }
    // Runs before m_bridge is destroyed, so DeviceVibration is not left with a pointer to a dead
    // object.
    ~VibrationTest() override { DeviceVibration::SetBridge(nullptr); }

    /// The calls after the one-time service lookup.
    std::vector<RecordingAndroidBridge::Call> Pulses() const {
        // The lookup is two calls, the activity field and getSystemService. Four recorded calls
        // thus give two pulses, and two or fewer give none.
        const auto& calls = m_bridge.calls();
        return calls.size() > 2 ? std::vector<RecordingAndroidBridge::Call>(calls.begin() + 2, calls.end())
                                : std::vector<RecordingAndroidBridge::Call>{};
    }
    static void ExpectVibrate(const std::vector<RecordingAndroidBridge::Call>& pulses, std::int64_t ms) {
        // Ends this helper when the count is wrong, so pulses[0] below exists.
        ASSERT_EQ(pulses.size(), 1u);
        EXPECT_EQ(pulses[0].kind, CallKind::VoidMethod);
        EXPECT_EQ(pulses[0].target, RecordingAndroidBridge::SERVICE) << "called on the vibrator service";
        EXPECT_EQ(pulses[0].name, "vibrate");
        EXPECT_EQ(pulses[0].longArgument, ms);
    }

    RecordingAndroidBridge m_bridge;
};

TEST_F(VibrationTest, LooksTheVibratorServiceUpOnceAtFirstUse) {
    EXPECT_TRUE(m_bridge.calls().empty());
    DeviceVibration::Vibrate(VibType::Small);
    DeviceVibration::PlaySystemSound(1520);
    const auto& calls = m_bridge.calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, CallKind::StaticField);
    EXPECT_EQ(calls[0].name, std::string(DeviceVibration::HOST_PLAYER_CLASS) + ".currentActivity");
    EXPECT_EQ(calls[1].kind, CallKind::ObjectMethod);
    EXPECT_EQ(calls[1].target, RecordingAndroidBridge::ACTIVITY);
    EXPECT_EQ(calls[1].name, "getSystemService");
    EXPECT_EQ(calls[1].textArgument, "vibrator");
    EXPECT_EQ(calls[2].name, "vibrate");
    EXPECT_EQ(calls[3].name, "vibrate");
}

struct TypeCase {
    VibType type;
    std::int64_t milliseconds;  // 0: the platform's default vibration
};

class VibTypeTest : public VibrationTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(VibTypeTest, PulsesPerTypeOnlyWhereTheDeviceCanVibrate) {
    const TypeCase& c = GetParam();
    DeviceVibration::Vibrate(c.type);
    if (c.milliseconds > 0) {
        ExpectVibrate(Pulses(), c.milliseconds);
    } else {
        const auto pulses = Pulses();
        ASSERT_EQ(pulses.size(), 1u);
        EXPECT_EQ(pulses[0].kind, CallKind::DefaultVibration) << "Large does not use the vibrator service";
    }

    m_bridge.SetSupportsVibration(false);
    m_bridge.ClearCalls();
    DeviceVibration::Vibrate(c.type);
    // Looks at the raw calls rather than Pulses(), which would hide up to two of them.
    EXPECT_TRUE(m_bridge.calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, VibTypeTest,
                         ::testing::Values(TypeCase{VibType::Small, 20}, TypeCase{VibType::Small2, 40},
                                           TypeCase{VibType::Middle, 100}, TypeCase{VibType::Large, 0}));

TEST_F(VibrationTest, ATypeOutsideTheTableDoesNothing) {
    DeviceVibration::Vibrate(static_cast<VibType>(4));
    DeviceVibration::Vibrate(static_cast<VibType>(-1));
    // Pulses() ignores the first two calls, so a service lookup would still be allowed here.
    EXPECT_TRUE(Pulses().empty());
}

struct SoundCase {
    int soundId;
    std::int64_t milliseconds;  // 0: nothing
};

class SystemSoundTest : public VibrationTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(SystemSoundTest, PulsesPerSoundIdWithoutASupportTest) {
    const SoundCase& c = GetParam();
    for (bool supported : {true, false}) {
        m_bridge.SetSupportsVibration(supported);
        // Installing the bridge again makes the next use repeat the lookup. Without that the
        // emptied list would hold just the vibrate call, and Pulses() would cut it off.
        DeviceVibration::SetBridge(&m_bridge);
        m_bridge.ClearCalls();
        DeviceVibration::PlaySystemSound(c.soundId);
        if (c.milliseconds > 0) ExpectVibrate(Pulses(), c.milliseconds);
        else EXPECT_TRUE(Pulses().empty()) << c.soundId;
    }
}

// 1518 and 1522 lie directly beside the three ids that vibrate, so a range that is one too wide is
// noticed.
INSTANTIATE_TEST_SUITE_P(Table, SystemSoundTest,
                         ::testing::Values(SoundCase{1519, 25}, SoundCase{1520, 40}, SoundCase{1521, 100},
                                           SoundCase{1518, 0}, SoundCase{1522, 0}, SoundCase{0, 0}));

}  // namespace
}  // namespace strike::test
