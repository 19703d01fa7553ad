// App: the Strikeline executable's start-up, option parsing and frames.
//
// A windowed run opens the SDL window and GL ES context; a headless run uses the scripted device
// with a fixed 1/60 s step, as fast as it can, and renders offscreen only when a screenshot is
// asked for. Options and exit codes are listed by Usage().
//
// The platform drives the frames: Start() once, then Step() once per frame while it returns
// true, then Finish() for the exit code. Run() is that loop for the desktop.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/core/TextFile.h"
#include "engine/platform/Device.h"
#include "engine/render/SceneRatioGovernor.h"
#include "runtime/AutoPlayer.h"
#include "runtime/InputScript.h"

namespace engine {
class Host;
}

namespace engine {
class MixerAudio;
}

namespace strike {

struct AppOptions {
    bool help = false;
    bool headless = false;
    int frames = -1;             ///< frames to run; -1: until quit (windowed) or 60 (headless)
    std::string scene;           ///< empty: the project's first scene
    std::string contentDir;      ///< empty: found next to the executable
    std::vector<std::pair<int, std::string>> screenshots;  ///< frame number (1-based) and PNG path
    int width = 720;             ///< headless screen size; a window's before it is fitted to the desktop
    int height = 1280;
    std::string script;          ///< JSON file of timed pointer and touch input
    bool autoplay = false;       ///< a simple player aims and kicks
    int stage = -1;              ///< stage to start with; -1: 0
    int inputMode = -1;          ///< 0, 1 or 2 as the boot menu would set; -1: none chosen
    std::string dataDir;         ///< persistent data folder; empty: the user's data folder
    std::string events;          ///< JSON lines of the game's moments: a file, or "-" for standard output
    std::string recordScript;    ///< writes the run's pointer input as an input script
    bool mute = false;           ///< no sound, whatever the settings say
    bool markFirstFrame = false; ///< print a line on standard output once the first frame is shown
    engine::Device::Insets safeArea;  ///< screen edges the UI keeps clear of, pixels
    float pixelsPerPoint = 0;         ///< screen pixels per point; 0: the window's own
    /// The 3D scene's pixels per point: SCENE_RATIO_FULL (the default) draws it at the screen's
    /// own, SCENE_RATIO_AUTO picks it to hold the frame budget, a number fixes it.
    static constexpr float SCENE_RATIO_AUTO = -1, SCENE_RATIO_FULL = 0;
    float sceneRatio = SCENE_RATIO_FULL;
};

class App {
public:
    enum ExitCode : int {
        EXIT_OK = 0,
        EXIT_STARTUP_FAILED = 1,     ///< no window or GL context, no content, no first scene, a scene that does not load
        EXIT_USAGE = 2,              ///< bad command line, or a stage the content does not have
        EXIT_SCREENSHOT_FAILED = 3,  ///< a screenshot not written, or its frame never reached
        EXIT_BAD_SCRIPT = 4,         ///< the input script cannot be read
        EXIT_CONTENT_FAILED = 5,     ///< content failed to load during play, or an error was logged
    };

    /// Reads the command line; false with a message for unknown options or bad values.
    static bool ParseArgs(int argc, char** argv, AppOptions& out, std::string& error);
    static std::string Usage();

    explicit App(AppOptions options);
    virtual ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    /// Runs the program and returns its exit code: Start, Step until it says stop, Finish.
    int Run(const char* argv0);

    /// Finds the content, builds the engine stack and loads the first scene; EXIT_OK, or the exit
    /// code to end with at once.
    int Start(const char* argv0);
    /// Runs the next frame, if the run is not over; returns whether another frame follows
    /// (false after the last frame, a quit request, or when AfterFrame says stop).
    bool Step();
    /// Ends the run (writes the recorded script) and returns the exit code.
    int Finish();
    /// The page or the app was hidden (true) or shown again (false). While hidden, Step() runs no
    /// frame; components hear OnPause, and the time spent hidden is not game time (the first
    /// frame after is a nominal step). Does nothing before Start().
    void SetHidden(bool hidden);
    /// The screen edges the UI keeps clear of, pixels (the browser's safe-area insets).
    void SetSafeAreaInsets(engine::Device::Insets insets);
    /// Screen pixels per point (the browser's device pixel ratio).
    void SetPixelsPerPoint(float pixelsPerPoint);
    /// Whether the page is shown on a touch screen (a phone or tablet's browser).
    void SetTouchPage(bool on);
    bool hidden() const { return m_hidden; }
    /// Game time so far, seconds; 0 before Start().
    double GameTime() const;

protected:
    /// Registers the component types scene files may name.
    virtual void RegisterTypes();
    /// Called after each frame with its 1-based number; return false to stop.
    virtual bool AfterFrame(int frame);

    AppOptions m_options;

private:
    bool FindContent(const char* argv0, std::string& root, std::string& error);
    std::string DataFolder() const;
    bool OpenEventSink();
    /// The scene to open first; empty with `error` when the project's first scene has no file.
    std::string FirstScene(std::string& error) const;
    /// Empty when `--stage` names a stage of the content, else why not.
    std::string CheckStage() const;
    /// Screenshots whose frame the run did not reach; each is reported.
    int ScreenshotsNotReached() const;
    /// Opens the sound output of a windowed run (after the first frame is shown).
    void OpenSound();
    /// Makes the mixer the game's sound output once its sounds are in.
    void InstallSoundWhenLoaded();
    float NextFrameInterval();
    /// Sets the renderer's scene scale for the frame about to run from --scene-ratio (auto: from
    /// the governor, told the last frame's interval); reports each change ("scene_ratio").
    void UpdateSceneRatio(float interval);
    bool TakeScreenshots(int frame);
    /// Emits "screen_ready" and "turn_ready" when the screen and the game become ready for input.
    void ReportReadiness();
    void RecordPointer(int frame, const engine::DeviceState& state);
    bool WriteRecordedScript();

    // The run. The event sink and its file outlive the host: objects report as they go.
    engine::OutputFile m_eventFile;
    int m_eventSink = 0;
    int m_logSink = 0;
    int m_errorsLogged = 0;  ///< errors in the log since the run began
    std::unique_ptr<engine::MixerAudio> m_mixer;  ///< the sound output of a windowed run
    bool m_soundInstalled = false;                ///< m_mixer is the game's sound output
    std::unique_ptr<engine::Host> m_host;
    InputScript m_script;
    AutoPlayer m_autoplayer;
    int m_frameLimit = -1;  ///< -1: until quit
    int m_frame = 0;        ///< frames run so far (the one running, inside a frame)
    bool m_stageShown = false;  ///< a frame of a set-up stage was shown (for --mark-first-frame)
    bool m_over = false;
    bool m_hidden = false;
    bool m_contentFailed = false;  ///< headless: content failed to load during play
    bool m_screenReady = false;    ///< no fade covered the screen at the end of the last frame
    bool m_turnReady = false;      ///< the game was ready for a press at the end of the last frame
#if defined(__EMSCRIPTEN__)
    double m_lastFrameSeconds = 0;  ///< when the previous frame began
#endif
    engine::SceneRatioGovernor m_sceneRatio;
    float m_reportedSceneRatio = 0;  ///< the scene ratio last reported
    int m_screenshotFailures = 0;
    std::vector<nlohmann::json> m_recorded;
    engine::Vector2 m_lastRecorded{-1, -1};
};

}  // namespace strike
