// SdlDevice: the desktop (and later Android) device over SDL2, with a window and a GL ES 3.0
// context.
//
// The window is portrait: the 720 × 1280 reference scaled to fit the desktop's usable area,
// resizable (the drawable size is the screen size). Each PollDevice() reads SDL's events into the
// DeviceState: the mouse is the primary pointer (pixels, origin bottom left), the wheel is
// "Mouse ScrollWheel", finger events become touches, an accelerometer is read when present; focus
// changes go to Engine::NotifyFocus, and a quit request to Engine::NotifyQuit and RequestQuit.
// Works under a virtual X display and with SDL_VIDEODRIVER=offscreen.
#pragma once

#include <cstdint>
#include <string>

#include "engine/platform/Device.h"
#include "engine/platform/FramePacer.h"

namespace engine {

class SdlDevice : public Device {
public:
    struct Options {
        std::string title = "Strikeline";
        int referenceWidth = 720;
        int referenceHeight = 1280;
        bool resizable = true;
        bool hidden = false;  ///< no visible window (benchmarks)
        bool vsync = false;
    };
    /// Opens the window and context and adds itself to the engine; check ok() afterwards.
    SdlDevice(Engine& engine, const Options& options);
    explicit SdlDevice(Engine& engine) : SdlDevice(engine, Options{}) {}
    ~SdlDevice() override;
    SdlDevice(const SdlDevice&) = delete;
    SdlDevice& operator=(const SdlDevice&) = delete;

    bool ok() const { return m_ok; }
    const std::string& error() const { return m_error; }

    void PollDevice() override;
    /// Shows the frame drawn into the window.
    void SwapWindow();
    /// Sleeps until the next frame is due at the target frame rate (see FramePacer) and returns
    /// the real seconds since the previous call (the interval to hand to Engine::Frame).
    float WaitForNextFrame();
    /// Makes the window's context current again (after another context was used).
    void MakeCurrent();

private:
    void UpdateSizes();

    Engine& m_engine;
    bool m_ok = false;
    std::string m_error;
    void* m_window = nullptr;
    void* m_context = nullptr;
    void* m_sensor = nullptr;
    FramePacer m_pacer;
    bool m_mouseHeld = false;
};

}  // namespace engine
