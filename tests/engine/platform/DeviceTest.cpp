// Device back ends: the scripted headless device and the SDL device on SDL's offscreen driver.
#include <gtest/gtest.h>

#include <SDL.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>

#include "engine/platform/HeadlessDevice.h"
#include "engine/platform/RenderContext.h"
#include "engine/platform/SdlDevice.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace strike::test {
namespace {

class FocusProbe : public Component {
public:
    // Keeps the order of the notifications as well as their values, so a test can tell
    // lost-then-gained from the reverse.
    std::vector<bool> focus;
    int quits = 0;
    void OnFocus(bool f) override { focus.push_back(f); }
    void OnQuit() override { ++quits; }
};

class Headless : public EngineFixture {
protected:
    // The base class has made the engine by the time the device is built on it.
    Headless() : m_device(*m_engine) {}
    HeadlessDevice m_device;
};

TEST_F(Headless, ScriptedSettingsAndPointerFramesComeBackInOrder) {
    m_device.SetScreenSize({540, 960});
    m_device.SetSafeArea({0, 40, 540, 880});
    m_device.SetLanguage(SystemLanguage::Japanese);
    m_device.SetOrientation(DeviceOrientation::LandscapeLeft);
    // Settings are readable at once, without a Step; only the queued input below waits for frames.
    EXPECT_EQ(&Device::Current(), &m_device);
    EXPECT_EQ(m_device.state().screenSize, Vector2(540, 960));
    EXPECT_EQ(m_device.state().safeArea, Rect(0, 40, 540, 880));
    EXPECT_EQ(m_device.state().language, SystemLanguage::Japanese);
    EXPECT_EQ(m_device.state().orientation, DeviceOrientation::LandscapeLeft);

    m_device.QueuePointerDown({10, 20});
    m_device.QueuePointerMove({30, 40});
    m_device.QueueIdleFrame();
    m_device.QueuePointerUp({50, 60});
    m_device.QueueWheel(-0.5f);
    // One row per frame: five for the five queued calls and one after the queue has run dry. Down
    // and up last a single frame, the position stays where it last was, and the wheel falls back
    // to 0.
    struct Expect {
        bool held, down, up;
        Vector2 pos;
        float wheel;
    } frames[] = {{true, true, false, {10, 20}, 0}, {true, false, false, {30, 40}, 0}, {true, false, false, {30, 40}, 0},
                  {false, false, true, {50, 60}, 0}, {false, false, false, {50, 60}, -0.5f}, {false, false, false, {50, 60}, 0}};
    for (const Expect& e : frames) {
        Step(1);
        EXPECT_EQ(m_device.GetMouseButton(), e.held);
        EXPECT_EQ(m_device.GetMouseButtonDown(), e.down);
        EXPECT_EQ(m_device.GetMouseButtonUp(), e.up);
        EXPECT_EQ(m_device.mousePosition(), e.pos);
        EXPECT_FLOAT_EQ(m_device.GetAxis("Mouse ScrollWheel"), e.wheel);
    }
    EXPECT_FALSE(m_device.hasQueuedInput());
}

// The safe area is the screen less, at each edge, the wider of the insets the page or the command
// line gives and those the phone's system reports; a pair of opposite insets wider than half the
// side is scaled down to half of it.
TEST_F(Headless, SafeAreaTakesTheWiderInsetAtEachEdge) {
    struct Case {
        const char* name;
        Device::Insets given, platform;
        Rect safe;
    } cases[] = {
        {"none", {}, {}, {0, 0, 1080, 2400}},
        {"given only", {0, 120, 0, 90}, {}, {0, 90, 1080, 2190}},
        {"platform only", {}, {30, 140, 0, 0}, {30, 0, 1050, 2260}},
        {"wider of each", {40, 120, 0, 90}, {10, 140, 20, 60}, {40, 90, 1020, 2170}},
        {"pair past half", {700, 0, 500, 0}, {}, {315, 0, 540, 2400}},
    };
    m_device.SetScreenSize({1080, 2400});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_device.SetSafeAreaInsets(c.given);
        m_device.SetPlatformInsets(c.platform);
        EXPECT_EQ(m_device.state().safeArea, c.safe);
    }
    m_device.SetSafeAreaInsets(cases[3].given);
    m_device.SetPlatformInsets(cases[3].platform);
    m_device.SetScreenSize({2400, 1080});  // the insets stay with the edges when the screen turns
    EXPECT_EQ(m_device.state().safeArea, Rect(40, 90, 2340, 850));
}

TEST_F(Headless, TouchesBecomeStationaryThenLeaveAfterEnding) {
    Touch a{1, TouchPhase::Began, {100, 100}, {}, 1};
    Touch b{2, TouchPhase::Began, {200, 200}, {}, 1};
    m_device.QueueTouches({a, b});
    m_device.QueueIdleFrame();
    // The braces copied a and b into the queued list, so these edits shape only the next frame
    // queued.
    b.phase = TouchPhase::Ended;
    a.phase = TouchPhase::Moved;
    a.deltaPosition = {5, 0};
    a.position = {105, 100};
    m_device.QueueTouches({a, b});
    Step(1);
    ASSERT_EQ(m_device.touchCount(), 2);
    // The argument is a place in the list, not a finger id: index 1 holds finger 2.
    EXPECT_EQ(m_device.GetTouch(1).fingerId, 2);
    Step(1);
    EXPECT_EQ(m_device.GetTouch(0).phase, TouchPhase::Stationary);
    Step(1);
    EXPECT_EQ(m_device.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(m_device.GetTouch(1).phase, TouchPhase::Ended);
    // The queue is empty by now. The finger that ended is gone, while the one that only moved
    // stays down with its delta back at zero.
    Step(1);
    ASSERT_EQ(m_device.touchCount(), 1);
    EXPECT_EQ(m_device.GetTouch(0).fingerId, 1);
    EXPECT_EQ(m_device.GetTouch(0).deltaPosition, Vector2(0, 0));
}

// SDL loads and unloads the GL driver with each device. An EGL display of our own, initialised
// once and never terminated, keeps the driver loaded, so the leak checker can name the driver's
// own allocations (suppressed by library name) instead of reporting an unloaded module.
void KeepGlDriverLoaded() {
    static bool done = false;
    if (done) return;
    // Set before the attempt, so a machine without EGL is not tried again for each test.
    done = true;
    // The handle is never closed, which is what holds the library in the process.
    void* egl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_GLOBAL);
    if (!egl) return;
    using GetPlatformDisplay = void* (*)(unsigned, void*, const intptr_t*);
    using Initialize = unsigned (*)(void*, int*, int*);
    // Looked up at run time, so the test needs no link to EGL; both pointers are checked before
    // use.
    auto getDisplay = reinterpret_cast<GetPlatformDisplay>(dlsym(egl, "eglGetPlatformDisplay"));
    auto initialize = reinterpret_cast<Initialize>(dlsym(egl, "eglInitialize"));
    const unsigned EGL_PLATFORM_SURFACELESS = 0x31DD;
    if (getDisplay && initialize)
        if (void* display = getDisplay(EGL_PLATFORM_SURFACELESS, nullptr, nullptr)) initialize(display, nullptr, nullptr);
}

// SDL with its offscreen video driver: a real window object and GL ES context, no display.
class SdlOffscreen : public EngineFixture {
protected:
    void SetUp() override {
        // SDL chooses its drivers when it is initialised, so both variables must be set before the
        // device is made. The 1 overwrites a value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        KeepGlDriverLoaded();
        m_device = std::make_unique<SdlDevice>(*m_engine);
        // Skipping in SetUp keeps the test body from running, so the tests can use m_device
        // without checking it; TearDown still runs.
        if (!m_device->ok()) GTEST_SKIP() << "SDL offscreen driver unavailable: " << m_device->error();
    }
    // TearDown comes before the fixture's destructor, so the device goes while its engine still
    // exists.
    void TearDown() override { m_device.reset(); }
    std::unique_ptr<SdlDevice> m_device;
};

TEST_F(SdlOffscreen, PortraitWindowWithAContextAndMouseInBottomLeftPixels) {
    Vector2 size = m_device->state().screenSize;
    EXPECT_GT(size.y, size.x);
    EXPECT_NEAR(size.y / size.x, 1280.0f / 720.0f, 0.01f);
    EXPECT_TRUE(RenderContext::Available());
    EXPECT_EQ(RenderContext::Height(), static_cast<int>(size.y));

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    // An ordinary mouse id, as opposed to SDL_TOUCH_MOUSEID, which marks mouse events that SDL
    // makes from touches.
    e.button.which = 0;
    e.button.x = 10;
    e.button.y = 30;  // window coordinates: from the top
    // SDL copies the event into its queue, so e can be changed and pushed again.
    SDL_PushEvent(&e);
    Step(1);
    EXPECT_TRUE(m_device->GetMouseButtonDown());
    int ww = 0, wh = 0;
    SDL_GetWindowSize(SDL_GetWindowFromID(1), &ww, &wh);
    // Pixels per window unit, which differ on a high-density display. With a scale of 2 the click
    // at (10, 30) lands at x = 20 and 60 pixels below the top, so y = size.y - 60. The fallback to
    // 1 avoids dividing by zero.
    float scale = size.y / static_cast<float>(wh > 0 ? wh : 1);
    EXPECT_NEAR(m_device->mousePosition().x, 10 * scale, 0.5f);
    EXPECT_NEAR(m_device->mousePosition().y, size.y - 30 * scale, 0.5f);
    // Press and release share the same button struct, so changing the type is enough.
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    // Both the whole and the precise step are set, so the result does not depend on which one the
    // device reads.
    wheel.wheel.preciseY = 1.0f;
    SDL_PushEvent(&wheel);
    Step(1);
    EXPECT_TRUE(m_device->GetMouseButtonUp());
    EXPECT_FALSE(m_device->GetMouseButton());
    EXPECT_GT(m_device->GetAxis("Mouse ScrollWheel"), 0.0f);
}

TEST_F(SdlOffscreen, FocusChangesAndQuitReachComponents) {
    auto* probe = SceneObject::Create("Probe")->AddComponent<FocusProbe>();
    Step(1);  // notifications reach components that have had their first frame
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    // Losing and regaining focus fall in separate frames, whereas the gain and the quit below
    // arrive in the same one.
    Step(1);
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&e);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    Step(1);
    ASSERT_EQ(probe->focus.size(), 2u);
    EXPECT_FALSE(probe->focus[0]);
    EXPECT_TRUE(probe->focus[1]);
    EXPECT_EQ(probe->quits, 1);
    // Quit events only raise a request on the engine; the test goes on running and can still read
    // the probe.
    EXPECT_TRUE(m_engine->quitRequested());
}

}  // namespace
}  // namespace strike::test
