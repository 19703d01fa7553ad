/*
 * Opens an SDL window with a GL ES context and turns SDL's event queue into the DeviceState the
 * game reads. The constructor sets m_ok only after window and context exist; without it
 * PollDevice, SwapWindow and MakeCurrent return at once. UpdateSizes derives screen size, safe
 * area, orientation and pixel density together, at start-up, on a size change and in MakeCurrent,
 * and declares the result to RenderContext. Mouse and first finger share one pointer, and
 * m_mouseHeld gives the mouse priority while its button is down.
 */
#include "engine/platform/SdlDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/PlatformSafeArea.h"
#include "engine/platform/RenderContext.h"

namespace engine {
namespace {

// Reads only the first entry, the user's top choice: a list of "it" then "fr" gives Other, not
// French. No list at all gives English.
SystemLanguage PreferredLanguage() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return SystemLanguage::English;
    SystemLanguage result = SystemLanguage::Other;
    if (locales[0].language) {
        const char* l = locales[0].language;
        if (!std::strcmp(l, "en")) result = SystemLanguage::English;
        else if (!std::strcmp(l, "ja")) result = SystemLanguage::Japanese;
        else if (!std::strcmp(l, "fr")) result = SystemLanguage::French;
        else if (!std::strcmp(l, "de")) result = SystemLanguage::German;
        else if (!std::strcmp(l, "es")) result = SystemLanguage::Spanish;
        else if (!std::strcmp(l, "zh")) result = SystemLanguage::Chinese;
        else if (!std::strcmp(l, "ko")) result = SystemLanguage::Korean;
    }
    // SDL allocates the list for the caller, so it is freed here once the comparison is done.
    SDL_free(locales);
    return result;
}

}  // namespace

// A failed step stores m_error and returns with m_ok false. Handles made before it stay in their
// members, so the destructor can still release them.
SdlDevice::SdlDevice(Engine& engine, const Options& options) : m_engine(engine) {
    m_state.platform = PlatformKind::Desktop;
#ifdef __ANDROID__
    m_state.platform = PlatformKind::Android;
#endif
    engine.AddSubsystem(this);
    // The hints are set before SDL_Init so that they already hold when the video driver starts.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers are read as fingers; the first drives the pointer
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // The phone's Back button comes as a key press for the game to answer, not as leaving the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        m_error = std::string("SDL could not start its video system: ") + SDL_GetError();
        return;
    }
    // Sensors are optional: if this fails, m_sensor stays null and PollDevice leaves the
    // acceleration alone.
    SDL_InitSubSystem(SDL_INIT_SENSOR);
    // SDL chooses the window's pixel format from these attributes, so they must be set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    // Portrait window: the reference size scaled down (never up) to fit the usable desktop.
    int w = options.referenceWidth, h = options.referenceHeight;
    SDL_Rect usable{0, 0, w, h};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // The tighter side decides, with a 5% margin. For a usable area of 1920 x 1000 the height
        // gives 950 / 1280 = 0.742, so the window becomes 534 x 950.
        float s = std::min({1.0f, 0.95f * static_cast<float>(usable.w) / static_cast<float>(w),
                            0.95f * static_cast<float>(usable.h) / static_cast<float>(h)});
        w = std::max(1, static_cast<int>(static_cast<float>(w) * s));
        h = std::max(1, static_cast<int>(static_cast<float>(h) * s));
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window) {
        m_error = std::string("SDL could not open a window: ") + SDL_GetError();
        return;
    }
    m_window = window;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        m_error = std::string("SDL could not create an OpenGL ES 3.0 context: ") + SDL_GetError();
        return;
    }
    m_context = context;
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    for (int i = 0; i < SDL_NumSensors(); ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
            m_sensor = SDL_SensorOpen(i);
            break;
        }
    m_state.language = PreferredLanguage();
    if (char* pref = SDL_GetPrefPath("Strikeline", "Strikeline")) {
        m_dataPath = pref;
        // SDL's path ends in a separator; it is cut off so that m_dataPath ends in the folder's
        // own name.
        if (!m_dataPath.empty() && (m_dataPath.back() == '/' || m_dataPath.back() == '\\')) m_dataPath.pop_back();
        SDL_free(pref);
    }
    // The new generation must begin before UpdateSizes declares the context current, or the
    // context would first appear under the old number.
    RenderContext::NewGeneration();
    UpdateSizes();
    m_pacer.Restart();
    m_ok = true;
}

// Tears down in reverse order: sensor, context, window, then SDL itself, since SDL_Quit ends the
// subsystems the handles belong to. RenderContext is cleared before the context is deleted, and
// the new generation marks its GPU objects as gone.
SdlDevice::~SdlDevice() {
    m_engine.RemoveSubsystem(this);
    if (m_sensor) SDL_SensorClose(static_cast<SDL_Sensor*>(m_sensor));
    if (m_context) {
        RenderContext::Clear();
        RenderContext::NewGeneration();
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    }
    if (m_window) SDL_DestroyWindow(static_cast<SDL_Window*>(m_window));
    SDL_Quit();
}

void SdlDevice::MakeCurrent() {
    if (!m_ok) return;
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(m_window), static_cast<SDL_GLContext>(m_context));
    UpdateSizes();
}

void SdlDevice::UpdateSizes() {
    auto* window = static_cast<SDL_Window*>(m_window);
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    m_state.screenSize = {static_cast<float>(dw), static_cast<float>(dh)};
    // A phone's own insets change as it turns or its bars come and go, each time with a new size.
    if (m_state.platform == PlatformKind::Android) m_platformInsets = PlatformSafeAreaInsets(dw);
    m_state.safeArea = SafeAreaOf(m_state.screenSize);
    int display = SDL_GetWindowDisplayIndex(window);
    SDL_DisplayMode mode;
    // An unknown display index (negative) falls back to display 0; if no mode can be read, the
    // drawable size stands in.
    if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) == 0) {
        m_state.nativeSize = {static_cast<float>(mode.w), static_cast<float>(mode.h)};
        m_state.currentResolution = m_state.nativeSize;
    } else {
        m_state.nativeSize = m_state.screenSize;
        m_state.currentResolution = m_state.screenSize;
    }
    m_state.orientation = dh >= dw ? DeviceOrientation::Portrait : DeviceOrientation::LandscapeLeft;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    // A positive m_pixelsPerPoint overrides the measured ratio. Otherwise a window 534 points wide
    // with 1068 pixels gives 2, and a zero width gives 1.
    m_state.pixelsPerPoint = m_pixelsPerPoint > 0 ? m_pixelsPerPoint : ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
    // Framebuffer 0 is the window's own in GL.
    RenderContext::SetCurrent(0, dw, dh);
}

void SdlDevice::PollDevice() {
    if (!m_ok) return;
    DeviceState& s = m_state;
    BeginPoll();
    auto* window = static_cast<SDL_Window*>(m_window);
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    const float toPxX = s.screenSize.x / static_cast<float>(ww > 0 ? ww : 1);
    const float toPxY = s.screenSize.y / static_cast<float>(wh > 0 ? wh : 1);
    // The mouse comes in window points with y down; the state wants pixels with y up. In a 534 x
    // 950 window with a 1068 x 1900 drawable, (100, 50) becomes (200, 1800).
    auto mouseToScreen = [&](int x, int y) { return Vector2{x * toPxX, s.screenSize.y - y * toPxY}; };
    // SDL gives finger positions as fractions of the window, so they are scaled by the screen size
    // directly, without the points-to-pixels ratio.
    auto fingerToScreen = [&](float nx, float ny) { return Vector2{nx * s.screenSize.x, (1.0f - ny) * s.screenSize.y}; };
    // Returns the finger's slot, or -1 for one that has none, such as a finger that came down
    // while the table was full.
    auto findTouch = [&](SDL_FingerID id) -> int {
        for (int i = 0; i < s.touchCount; ++i)
            if (s.touches[static_cast<size_t>(i)].fingerId == static_cast<int>(id)) return i;
        return -1;
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                m_engine.NotifyQuit();
                m_engine.RequestQuit();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    bool focus = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                    // Compares with the known state so that a repeated focus event does not notify
                    // the engine twice.
                    if (focus != s.hasFocus) {
                        s.hasFocus = focus;
                        m_engine.NotifyFocus(focus);
                    }
                } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    UpdateSizes();
                }
                break;
            case SDL_MOUSEMOTION:
                // Mouse events that SDL makes up from touches are dropped here and in the button
                // cases; otherwise one finger would count as both touch and mouse.
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                s.pointerPosition = mouseToScreen(e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                s.pointerPosition = mouseToScreen(e.button.x, e.button.y);
                s.pointerHeld = true;
                s.pointerDown = true;
                m_mouseHeld = true;
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                s.pointerPosition = mouseToScreen(e.button.x, e.button.y);
                s.pointerHeld = false;
                // A click that starts and ends within one poll leaves pointerDown and pointerUp
                // both set with pointerHeld false, so a quick click is still visible.
                s.pointerUp = true;
                m_mouseHeld = false;
                break;
            // Adds up because several wheel events can arrive in one poll: three notches of 1 add
            // 0.3.
            case SDL_MOUSEWHEEL: s.wheel += e.wheel.preciseY * 0.1f; break;
            case SDL_KEYDOWN:
                // Key repeats are skipped, so holding the key down counts as one press.
                if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) s.backPressed = true;
                break;
            case SDL_FINGERDOWN: {
                if (s.touchCount >= DeviceState::MAX_TOUCHES) break;
                Touch t;
                t.fingerId = static_cast<int>(e.tfinger.fingerId);
                t.phase = TouchPhase::Began;
                t.position = fingerToScreen(e.tfinger.x, e.tfinger.y);
                s.touches[static_cast<size_t>(s.touchCount++)] = t;
                // The count was just raised, so 1 means this finger took slot 0. Only that slot
                // drives the pointer, and not while the mouse button is held.
                if (s.touchCount == 1 && !m_mouseHeld) {
                    s.pointerHeld = true;
                    s.pointerDown = true;
                    s.pointerPosition = t.position;
                }
                break;
            }
            case SDL_FINGERMOTION: {
                int i = findTouch(e.tfinger.fingerId);
                if (i < 0) break;
                Touch& t = s.touches[static_cast<size_t>(i)];
                Vector2 p = fingerToScreen(e.tfinger.x, e.tfinger.y);
                // Sums the steps of all motion events: moves of 3 and 5 pixels in one poll give a
                // delta of 8.
                t.deltaPosition += p - t.position;
                t.position = p;
                // Began is kept even if the finger already moved, so that the start of the touch
                // is not lost to readers of the phase.
                if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
                if (i == 0 && !m_mouseHeld) s.pointerPosition = p;
                break;
            }
            case SDL_FINGERUP: {
                int i = findTouch(e.tfinger.fingerId);
                if (i < 0) break;
                Touch& t = s.touches[static_cast<size_t>(i)];
                t.position = fingerToScreen(e.tfinger.x, e.tfinger.y);
                // The slot is marked, not removed: touchCount stays as it is, so the game can
                // still read the final position.
                t.phase = TouchPhase::Ended;
                if (i == 0 && !m_mouseHeld) {
                    s.pointerHeld = false;
                    s.pointerUp = true;
                    s.pointerPosition = t.position;
                }
                break;
            }
            default: break;
        }
    }
    if (m_sensor) {
        float v[3] = {0, 0, 0};
        // SDL reports metres per second squared; dividing by standard gravity gives units of g, so
        // 9.80665 becomes 1.
        if (SDL_SensorGetData(static_cast<SDL_Sensor*>(m_sensor), v, 3) == 0)
            s.acceleration = {v[0] / SDL_STANDARD_GRAVITY, v[1] / SDL_STANDARD_GRAVITY, v[2] / SDL_STANDARD_GRAVITY};
    }
    // Runs after the event loop and the sensor read, so it works on the state that the real input
    // left.
    ApplyInjectedPointer();
}

void SdlDevice::SwapWindow() {
    if (m_ok) SDL_GL_SwapWindow(static_cast<SDL_Window*>(m_window));
}

float SdlDevice::WaitForNextFrame() { return static_cast<float>(m_pacer.WaitForNextFrame(m_targetFrameRate)); }

}  // namespace engine
