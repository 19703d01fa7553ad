/*
 * Turns a command line into one run of the game and its exit code. Start() finds the content,
 * builds the host, checks the options against the loaded project and opens the first scene. Step()
 * then carries one frame from scripted input through the engine to screenshots and the buffer
 * swap, and Finish() picks the exit code from what went wrong on the way. The frame number, the
 * error and screenshot counters and the failure flags are the state that links these stages.
 * Step() uses the host without a null check, so it needs a Start() that returned EXIT_OK.
 */
#include "app/App.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// Tells the page the first frame is on screen (its loading view can go).
EM_JS(void, strike_report_first_frame, (), {
    if (Module.onFirstFrame) Module.onFirstFrame();
});
#endif

#include "engine/core/Engine.h"
#include "engine/core/EventLog.h"
#include "engine/core/Log.h"
#include "engine/audio/MixerAudio.h"
#include "engine/host/Host.h"
#include "engine/platform/SdlDevice.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "frame/FadeManager.h"
#include "frame/InitializeSystem.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/shell/ShellFeedback.h"
#include "game/shell/ShellStart.h"
#include "game/flow/StageLoader.h"
#include "runtime/AllTypes.h"

namespace strike {

namespace fs = std::filesystem;

namespace {
// The most frames a run or a screenshot can name (about 19 days at 60 frames a second).
constexpr long MAX_FRAMES = 100000000;
}  // namespace

// Returns the text and prints nothing. The defaults, ranges and exit codes quoted here repeat
// values held in AppOptions, ParseArgs() and ExitCode, so a change to one of those needs a
// matching change here.
std::string App::Usage() {
    return "Usage: strikeline [options]\n"
           "  --help                 show this text and exit\n"
           "  --headless             no window: scripted device, fixed 1/60 s steps, as fast as possible\n"
           "  --frames N             stop after N frames (headless default: 60)\n"
           "  --scene NAME           scene to open (default: the game with --stage, --input-mode or\n"
           "                         --autoplay, else the project's first scene)\n"
           "  --screenshot F:PATH    write a PNG of frame F (1-based) to PATH; repeatable; works headless\n"
           "  --size WxH             screen size in pixels (default 720x1280; a window is fitted to the desktop)\n"
           "  --content DIR          content folder (default: found next to the executable)\n"
           "  --script FILE          timed pointer and touch input (JSON; pixels from the top left)\n"
           "  --autoplay             a simple player aims at the next team-mate, then at the goal\n"
           "  --stage N              stage to start with, counted from 0 as in Stage_00 and the\n"
           "                         solutions (the screen counts from 1: --stage 0 is STAGE 1;\n"
           "                         default 0)\n"
           "  --input-mode M         input mode 0, 1 or 2, as the boot menu sets it\n"
           "  --data-dir DIR         persistent data folder (save file, analytics log)\n"
           "  --events FILE|-        write the game's moments as JSON lines (\"-\": standard output)\n"
           "  --record-script FILE   write the run's pointer input as a script for --script\n"
           "  --mute                 no sound (headless runs are always silent)\n"
           "  --safe-area L,T,R,B    screen edges (pixels) the UI keeps clear of, as a notch or bars would\n"
           "  --pixels-per-point K   screen pixels per point, as a phone's display density (default 1)\n"
           "  --scene-ratio auto|full|R  the 3D scene's pixels per point (the UI keeps the screen's):\n"
           "                         auto starts at 2 at most and steps to hold 60 frames a second, full\n"
           "                         is the screen's own (the default)\n"
           "  --mark-first-frame     print \"first frame shown\" on standard output once it is shown, and\n"
           "                         \"first stage frame shown\" once a frame of a set-up stage is shown\n"
           "Exit codes: 0 success, 1 start-up failed (no window or GL context, content, first scene or\n"
           "scene not loadable), 2 bad command line (or a stage the content does not have, or the\n"
           "--events or --record-script file could not be written), 3 a screenshot could not be taken\n"
           "or written, or its frame was never reached, 4 the input script could not be read, 5 content\n"
           "failed to load during play or an error was logged (headless runs stop at a failed load).\n";
}

// Walks the arguments once and writes into `out` as it goes, so options before a bad one are
// already stored when it returns false. A repeated option replaces its earlier value, except
// --screenshot, which adds to a list. --help only sets a flag: a bad option after it still fails
// the parse.
bool App::ParseArgs(int argc, char** argv, AppOptions& out, std::string& error) {
    // Advances the caller's loop index, so the main loop does not read the value as an option of
    // its own. The next argument is taken whatever it looks like, which is what lets "--events -"
    // work.
    auto value = [&](int& i, const char* name, std::string& v) {
        if (i + 1 >= argc) {
            error = std::string(name) + " needs a value";
            return false;
        }
        v = argv[++i];
        return true;
    };
    // Options that name a file, a folder or a scene: an empty value names nothing and is refused
    // (it would otherwise be ignored, or fall back to a default folder unnoticed).
    auto nonEmpty = [&](int& i, const char* name, std::string& v) {
        if (!value(i, name, v)) return false;
        if (v.empty()) error = std::string(name) + " needs a value that is not empty";
        return !v.empty();
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i], v;
        if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--headless") {
            out.headless = true;
        } else if (a == "--frames") {
            if (!value(i, "--frames", v)) return false;
            char* end = nullptr;
            // strtol stops at the first character it cannot use, so a non-zero *end is what
            // refuses "12x". An empty text also leaves *end at the terminator and yields 0, hence
            // its own test. A number too large for long comes back as the largest long and fails
            // the MAX_FRAMES test.
            long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || !end || *end || n < 0 || n > MAX_FRAMES) {
                error = "--frames: expected a whole number of frames, found \"" + v + "\"";
                return false;
            }
            // MAX_FRAMES fits a 32-bit int, so the range test above is what keeps this cast from
            // changing the number.
            out.frames = static_cast<int>(n);
        } else if (a == "--scene") {
            if (!nonEmpty(i, "--scene", out.scene)) return false;
        } else if (a == "--script") {
            if (!nonEmpty(i, "--script", out.script)) return false;
        } else if (a == "--autoplay") {
            out.autoplay = true;
        } else if (a == "--mute") {
            out.mute = true;
        } else if (a == "--mark-first-frame") {
            out.markFirstFrame = true;
        } else if (a == "--stage" || a == "--input-mode") {
            if (!value(i, a.c_str(), v)) return false;
            char* end = nullptr;
            long n = std::strtol(v.c_str(), &end, 10);
            // The two options share one parser and differ only in upper bound and target field.
            // 999 merely bounds the syntax; whether the stage exists is decided by CheckStage(),
            // once the project's scene list is loaded.
            long maxValue = a == "--stage" ? 999 : 2;
            if (!end || *end || v.empty() || n < 0 || n > maxValue) {
                error = a + ": expected a whole number from 0 to " + std::to_string(maxValue) + ", found \"" + v + "\"";
                return false;
            }
            (a == "--stage" ? out.stage : out.inputMode) = static_cast<int>(n);
        } else if (a == "--data-dir") {
            if (!nonEmpty(i, "--data-dir", out.dataDir)) return false;
        } else if (a == "--record-script") {
            if (!nonEmpty(i, "--record-script", out.recordScript)) return false;
        } else if (a == "--events") {
            if (!nonEmpty(i, "--events", out.events)) return false;
        } else if (a == "--content") {
            if (!nonEmpty(i, "--content", out.contentDir)) return false;
        } else if (a == "--size") {
            if (!value(i, "--size", v)) return false;
            // Each number read whole and checked before it is narrowed: 4294967312 is no 16.
            const auto dimension = [](std::string_view text, int& n) {
                // Four digits at most means stoi cannot overflow and throw. The digit test also
                // refuses signs and leading spaces, which stoi alone would accept. "9999" gets
                // past this line and is refused by the range below.
                if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
                n = std::stoi(std::string(text));
                return n >= 16 && n <= 8192;
            };
            // Splits at the first 'x'. "720x1280" gives 720 and 1280; "x1280" leaves an empty left
            // part, and "720x12x3" leaves "12x3" on the right, and dimension() refuses both.
            const size_t x = v.find('x');
            int w = 0, h = 0;
            if (x == std::string::npos || !dimension(std::string_view(v).substr(0, x), w) ||
                !dimension(std::string_view(v).substr(x + 1), h)) {
                error = "--size: expected WIDTHxHEIGHT (16..8192), found \"" + v + "\"";
                return false;
            }
            out.width = w;
            out.height = h;
        } else if (a == "--safe-area") {
            if (!value(i, "--safe-area", v)) return false;
            float l = 0, t = 0, r = 0, b = 0;
            // Catches trailing text through a fifth conversion: "0,44,0,34" fills four fields and
            // sscanf returns 4, while "0,44,0,34px" also fills `tail` and returns 5, which the
            // test for exactly 4 refuses.
            char tail = 0;
            if (std::sscanf(v.c_str(), "%f,%f,%f,%f%c", &l, &t, &r, &b, &tail) != 4 || l < 0 || t < 0 || r < 0 || b < 0 ||
                l > 8192 || t > 8192 || r > 8192 || b > 8192) {
                error = "--safe-area: expected LEFT,TOP,RIGHT,BOTTOM in pixels (0..8192), found \"" + v + "\"";
                return false;
            }
            out.safeArea = {l, t, r, b};
        } else if (a == "--pixels-per-point") {
            if (!value(i, "--pixels-per-point", v)) return false;
            char* end = nullptr;
            const float k = std::strtof(v.c_str(), &end);
            // The range is tested in negated form because strtof reads "nan" as a number and a NaN
            // fails both comparisons; asking for k < 0.25 or k > 8 instead would let it through.
            if (v.empty() || !end || *end || !(k >= 0.25f && k <= 8.0f)) {
                error = "--pixels-per-point: expected a number from 0.25 to 8, found \"" + v + "\"";
                return false;
            }
            out.pixelsPerPoint = k;
        } else if (a == "--scene-ratio") {
            if (!value(i, "--scene-ratio", v)) return false;
            char* end = nullptr;
            // strtof is not called for the two words, so `end` stays null for them and the word
            // tests below must come first. A typed number has to be at least 0.25, so it can never
            // equal the special values -1 (auto) and 0 (full).
            const float r = v == "auto" || v == "full" ? 0.0f : std::strtof(v.c_str(), &end);
            if (v == "auto") out.sceneRatio = AppOptions::SCENE_RATIO_AUTO;
            else if (v == "full") out.sceneRatio = AppOptions::SCENE_RATIO_FULL;
            else if (!v.empty() && end && !*end && r >= 0.25f && r <= 8.0f) out.sceneRatio = r;
            else {
                error = "--scene-ratio: expected auto, full or a number from 0.25 to 8, found \"" + v + "\"";
                return false;
            }
        } else if (a == "--screenshot") {
            if (!value(i, "--screenshot", v)) return false;
            // Only the first colon separates, so the path may contain more of them:
            // "30:out/a:b.png" means frame 30 and the path "out/a:b.png".
            size_t colon = v.find(':');
            char* end = nullptr;
            // The frame number gets a string of its own, so that *end is the terminator after a
            // clean number and not the colon. Without a colon `end` stays null and f is -1, and
            // the test below reports the error.
            std::string frameText = colon == std::string::npos ? std::string() : v.substr(0, colon);
            long f = colon == std::string::npos ? -1 : std::strtol(frameText.c_str(), &end, 10);
            if (colon == std::string::npos || colon == 0 || !end || *end || f < 1 || f > MAX_FRAMES || colon + 1 >= v.size()) {
                error = "--screenshot: expected FRAME:PATH with FRAME from 1 to " + std::to_string(MAX_FRAMES) + ", found \"" + v + "\"";
                return false;
            }
            out.screenshots.emplace_back(static_cast<int>(f), v.substr(colon + 1));
        } else {
            error = "unknown option \"" + a + "\"";
            return false;
        }
    }
    return true;
}

// The sink is registered in the constructor so that errors logged during Start() count towards the
// result of Finish() as well. It captures `this`, so the destructor has to remove it, and a copied
// App would not be counted by it.
App::App(AppOptions options) : m_options(std::move(options)) {
    m_logSink = engine::Log::AddSink([this](engine::LogLevel level, std::string_view) {
        if (level == engine::LogLevel::Error) ++m_errorsLogged;
    });
}

// The order matters. The host goes while the event sink, its file and the log sink still work;
// then the sinks are removed, the event sink before the file it writes to is closed. Finish() has
// returned by then in a normal run, so a failed close can only be printed and no longer changes
// the exit code.
App::~App() {
    m_host.reset();  // objects, subsystems, engine: the event sink still hears them go
    ShellFeedback::Uninstall();
    // m_mixer is a member and is destroyed after this body, so the pointer that
    // InstallSoundWhenLoaded() handed out is withdrawn while the mixer still exists.
    engine::Audio::SetCurrent(nullptr);
    if (m_eventSink) engine::EventLog::RemoveSink(m_eventSink);
    if (!m_eventFile.Close()) std::fprintf(stderr, "strikeline: --events: cannot write %s\n", m_eventFile.error().c_str());
    if (m_logSink) engine::Log::RemoveSink(m_logSink);
}

void App::RegisterTypes() { RegisterAllTypes(); }

// The first match wins: --data-dir, XDG_DATA_HOME, HOME, then the working directory. A variable
// that is set but empty counts as unset; otherwise an empty XDG_DATA_HOME would give "/strikeline"
// at the root of the file system.
std::string App::DataFolder() const {
    if (!m_options.dataDir.empty()) return m_options.dataDir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/strikeline";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/strikeline";
    return ".";
}

// The default lets the run go on. An override that returns false makes Step() set m_over, so the
// frame just finished is the last one.
bool App::AfterFrame(int /*frame*/) { return true; }

// Collects candidate folders in order of preference and takes the first that holds project.json. A
// folder given with --content is the only candidate, so a mistyped one is an error and never falls
// back to other content.
bool App::FindContent(const char* argv0, std::string& root, std::string& error) {
    std::vector<fs::path> candidates;
    if (!m_options.contentDir.empty()) {
        candidates.emplace_back(m_options.contentDir);
    } else {
        std::error_code ec;
        // /proc/self/exe is Linux's link to the running program. Where it cannot be resolved, `ec`
        // is set and argv[0] is used, made absolute against the working directory.
        fs::path exe = fs::canonical("/proc/self/exe", ec);
        if (ec && argv0) exe = fs::absolute(argv0, ec);
        fs::path dir = exe.parent_path();
        // Looks beside the executable and in three folders above it: for /a/b/c/d/app these are
        // /a/b/c/d/content, /a/b/c/content, /a/b/content and /a/content. The parent of "/" is "/"
        // again, so near the root it is the count that ends the loop, not the test for an empty
        // path.
        for (int up = 0; up < 4 && !dir.empty(); ++up, dir = dir.parent_path()) candidates.push_back(dir / "content");
        candidates.emplace_back(fs::current_path(ec) / "content");
    }
    for (const fs::path& c : candidates) {
        // With an error_code the file test does not throw, so a candidate that cannot be read is
        // simply passed over.
        std::error_code ec;
        if (fs::is_regular_file(c / "project.json", ec)) {
            root = c.string();
            return true;
        }
    }
    error = m_options.contentDir.empty() ? "no content folder (with project.json) found next to the executable"
                                         : "no project.json in " + m_options.contentDir;
    return false;
}

// Turns the device state after a frame into at most one script event. If a press and a release
// fall in the same frame, the press is kept. A pointer held still adds nothing, which keeps the
// script short.
void App::RecordPointer(int frame, const engine::DeviceState& state) {
    // One event per frame at most: a press, a release, or a move while held.
    const char* action = state.pointerDown ? "down" : state.pointerUp ? "up" : nullptr;
    engine::Vector2 p = state.pointerPosition;
    if (!action && state.pointerHeld && (p.x != m_lastRecorded.x || p.y != m_lastRecorded.y)) action = "move";
    if (!action) return;
    // Updated for presses and releases too, so the first move after a press is compared with the
    // place of the press.
    m_lastRecorded = p;
    // The device measures y from the bottom edge, scripts from the top, so y is flipped here: on a
    // screen 1280 pixels high, a pointer at y = 1000 is written as 280.
    m_recorded.push_back({{"frame", frame}, {"action", action}, {"x", p.x}, {"y", state.screenSize.y - p.y}});
}

// All events are held in memory and written in one go when the run ends. A run without pointer
// input still writes a valid script, with an empty "events" list.
bool App::WriteRecordedScript() {
    std::string error;
    if (!engine::WriteFile(m_options.recordScript, nlohmann::json{{"events", m_recorded}}.dump(1) + "\n", error)) {
        std::fprintf(stderr, "strikeline: --record-script: cannot write %s\n", error.c_str());
        return false;
    }
    return true;
}

// Serves every request that names this frame, so one frame can go to several paths. A failed
// capture does not stop the run: it is counted, and Finish() turns the count into the exit code.
bool App::TakeScreenshots(int frame) {
    bool ok = true;
    for (auto& [f, path] : m_options.screenshots) {
        if (f != frame) continue;
        if (engine::Screenshot::Capture(path)) {
            engine::Log::Info("screenshot of frame " + std::to_string(frame) + " written to " + path);
        } else {
            ++m_screenshotFailures;
            ok = false;
        }
    }
    return ok;
}

// Returns true without registering anything when no events were asked for. The sink captures
// `this` for the frame number and the file, so it must not outlive the App.
bool App::OpenEventSink() {
    if (m_options.events.empty()) return true;
    const bool toStandardOutput = m_options.events == "-";
    if (!toStandardOutput) {
        std::string error;
        if (!m_eventFile.Open(m_options.events, error)) {
            std::fprintf(stderr, "strikeline: --events: cannot write %s\n", error.c_str());
            return false;
        }
    }
    m_eventSink = engine::EventLog::AddSink([toStandardOutput, this](const nlohmann::json& e) {
        // The event arrives as const, so the frame number is added to a copy. Events emitted
        // before the first Step() carry frame 0.
        nlohmann::json line = e;
        line["frame"] = m_frame;
        // std::endl flushes after each event, so a program reading the pipe sees it when it
        // happens and not once a buffer fills.
        if (toStandardOutput) std::cout << line.dump() << std::endl;
        else m_eventFile.Write(line.dump() + "\n");
    });
    return true;
}

// `error` must be empty on entry, because the last line reads it to decide whether a scene was
// found. A name given with --scene is returned unchecked; Start() reports it if it does not load.
// Stage and input mode are tested with >= 0, so "--stage 0" counts as a choice although 0 is also
// the default stage.
std::string App::FirstScene(std::string& error) const {
    if (!m_options.scene.empty()) return m_options.scene;
    // Options about play go straight to the game scene.
    if (m_options.stage >= 0 || m_options.inputMode >= 0 || m_options.autoplay) return "Game";
    const std::string& first = engine::ProjectSettings::Current().firstScene;
    std::error_code ec;
    if (first.empty()) error = "the project settings name no first scene (\"firstScene\")";
    else if (!fs::is_regular_file(engine::SceneFiles::ContentPath("scenes/" + first + ".json"), ec))
        error = "the first scene \"" + first + "\" has no file scenes/" + first + ".json";
    return error.empty() ? first : std::string();
}

// Reads the current project settings, so Start() calls it only after LoadProject() has succeeded.
// A negative stage means the option was not given and passes.
std::string App::CheckStage() const {
    if (m_options.stage < 0) return {};
    // The stages are the scenes "Stage_00", "Stage_01", ... of the project's scene list.
    const auto& settings = engine::ProjectSettings::Current();
    // Counts upwards from 0 and stops at the first missing name. With Stage_00, Stage_01 and
    // Stage_03 in the list the count is 2, so --stage 3 is refused and the message offers stages 0
    // to 1, STAGE 1 to 2.
    int count = 0;
    while (settings.HasScene(StageLoader::GetStageSceneName(count))) ++count;
    if (m_options.stage < count) return {};
    // The screen counts stages from 1; both numbers are named so either reader finds his own.
    const std::string asked = "--stage " + std::to_string(m_options.stage) + " (STAGE " +
                              std::to_string(m_options.stage + 1) + " on screen)";
    if (count == 0) return asked + ": the content has no stages";
    return asked + ": the content has stages 0 to " + std::to_string(count - 1) + ", STAGE 1 to " + std::to_string(count);
}

// Requests up to m_frame were handled by TakeScreenshots(), which counted its own failures, so
// looking only at later frames keeps a request from being counted twice.
int App::ScreenshotsNotReached() const {
    int missed = 0;
    for (const auto& [frame, path] : m_options.screenshots) {
        if (frame <= m_frame) continue;
        std::fprintf(stderr, "strikeline: --screenshot %d:%s: the run ended at frame %d; no screenshot was taken\n", frame,
                     path.c_str(), m_frame);
        ++missed;
    }
    return missed;
}

// Each stage that fails prints its reason and returns its own exit code. The stage, the script and
// the events file are checked before the host is started, so a mistake in the options ends the run
// early.
int App::Start(const char* argv0) {
    std::string error, contentRoot;
    if (!FindContent(argv0, contentRoot, error)) {
        std::fprintf(stderr, "strikeline: %s\n", error.c_str());
        return EXIT_STARTUP_FAILED;
    }
    using Screen = engine::HostConfig::Screen;
    engine::HostConfig config = engine::HostConfig::Program(contentRoot, m_options.headless ? Screen::Headless : Screen::Window);
    config.screenSize = {static_cast<float>(m_options.width), static_cast<float>(m_options.height)};
    config.offscreenGl = m_options.headless && !m_options.screenshots.empty();
    config.dataFolder = DataFolder();
    m_host = std::make_unique<engine::Host>(std::move(config));
    if (!m_host->LoadProject(error)) {
        std::fprintf(stderr, "strikeline: %s\n", error.c_str());
        return EXIT_STARTUP_FAILED;
    }
    RegisterTypes();
    if (std::string why = CheckStage(); !why.empty()) {
        std::fprintf(stderr, "strikeline: %s\n", why.c_str());
        return EXIT_USAGE;
    }
    if (!m_options.script.empty() && !m_script.Load(m_options.script, error)) {
        std::fprintf(stderr, "strikeline: %s\n", error.c_str());
        return EXIT_BAD_SCRIPT;
    }
    // The sink is in place before the host starts, so events emitted during start-up are written
    // too.
    if (!OpenEventSink()) return EXIT_USAGE;
    if (!m_host->Start(error)) {
        std::fprintf(stderr, "strikeline: %s\n", error.c_str());
        return EXIT_STARTUP_FAILED;
    }
    m_host->device().SetSafeAreaInsets(m_options.safeArea);
    // 0 means the option was not given, and the device then keeps its own value.
    if (m_options.pixelsPerPoint > 0) m_host->device().SetPixelsPerPoint(m_options.pixelsPerPoint);

    // The program's persistent singletons, before the first scene.
    BaseSystem::InitializeSystem::ClearStartupSteps();
    BaseSystem::InitializeSystem::AddStartupStep([] { StageLoader::Create(); });
    BaseSystem::InitializeSystem::AddStartupStep([] { GameData::Create(); });
    BaseSystem::InitializeSystem::RuntimeInitializeApplication();
    // Runs before GameData is written below, so the command line has the last word on the stage
    // and the input mode.
    ShellStart::ApplySavedSettings(m_options.inputMode >= 0 || m_options.autoplay);
    if (GameData* data = GameData::instance()) {
        // Written before the first scene is loaded, so objects created with it already find the
        // chosen values. An explicit --input-mode also wins over the mode the autoplayer would
        // pick: with "--input-mode 1 --autoplay" the mode is 1.
        if (m_options.stage >= 0) data->stageNo = m_options.stage;
        if (m_options.inputMode >= 0) data->inputMode = m_options.inputMode;
        else if (m_options.autoplay) data->inputMode = AutoPlayer::INPUT_MODE;
    }
    std::string scene = FirstScene(error);
    if (scene.empty()) {
        std::fprintf(stderr, "strikeline: %s\n", error.c_str());
        return EXIT_STARTUP_FAILED;
    }
    if (!m_host->scenes().LoadSceneNow(scene, false)) {
        std::fprintf(stderr, "strikeline: the scene \"%s\" could not be loaded (see the log above)\n", scene.c_str());
        return EXIT_STARTUP_FAILED;
    }
    m_frameLimit = m_options.frames;
    // Without --frames a window keeps -1 and runs until quit, while a headless run gets 60 frames,
    // one second of game time at its fixed step.
    if (m_frameLimit < 0 && m_options.headless) m_frameLimit = 60;
    // "--frames 0" loads the first scene and ends there: the first Step() returns false, and
    // Finish() reports any screenshot as never reached.
    m_over = m_frameLimit == 0;
    return EXIT_OK;
}

void App::OpenSound() {
    // Sound in a window; a headless run stays silent. Without an audio device the mixer is silent
    // too. Opened once the first frame is shown (opening the device would hold it back), its
    // sounds decoded on a thread of their own while the frames go on (that takes longer than
    // several frames); nothing sounds before the first touch, and once the sounds are in (see
    // InstallSoundWhenLoaded) a loop already asked for (the crowd) starts.
    if (m_options.headless || m_mixer) return;
    m_mixer = std::make_unique<engine::MixerAudio>(engine::SceneFiles::ContentPath("sounds"), engine::MixerAudio::Loading::InBackground);
    m_mixer->SetMuted(m_options.mute);
    // Asked once right away; if the sounds are not in yet, Step() asks again after every frame.
    InstallSoundWhenLoaded();
}

// Cheap to call repeatedly: m_soundInstalled lets the work happen once. Audio receives a plain
// pointer while m_mixer keeps ownership, so m_mixer must not be replaced or reset as long as it is
// installed.
void App::InstallSoundWhenLoaded() {
    if (!m_mixer || m_soundInstalled || !m_mixer->soundsLoaded()) return;
    m_soundInstalled = true;
    engine::Audio::SetCurrent(m_mixer.get());
    ShellFeedback::Refresh();
}

// Call it exactly once per frame, since it either waits for the window's next frame or moves the
// stored time stamp. Headless runs get 1/60 s without waiting, which makes their steps independent
// of the machine's speed.
float App::NextFrameInterval() {
    // The first frame is a nominal step: start-up time is not game time.
    engine::SdlDevice* window = m_host->window();
#if defined(__EMSCRIPTEN__)
    // The browser calls each frame when it is due: measure the interval, never wait.
    const double now = emscripten_get_now() / 1000.0;
    // 0 marks that there is no previous frame to measure from, as at the start and after
    // SetHidden(false); the nominal step is used then.
    float interval = m_lastFrameSeconds > 0 ? static_cast<float>(now - m_lastFrameSeconds) : 1.0f / 60.0f;
    m_lastFrameSeconds = now;
    if (!window) interval = 1.0f / 60.0f;
#else
    float interval = window ? window->WaitForNextFrame() : 1.0f / 60.0f;
#endif
    // The wait or measurement above still takes place for frame 1, so frame 2 is timed from a real
    // starting point; only the returned value is replaced.
    return m_frame == 1 ? 1.0f / 60.0f : interval;
}

// Before Start() has built the host there is no device, and the value is dropped, not kept for
// later. The two setters below behave the same way, so a caller has to set these after Start().
void App::SetPixelsPerPoint(float pixelsPerPoint) {
    if (m_host) m_host->device().SetPixelsPerPoint(pixelsPerPoint);
}

void App::SetTouchPage(bool on) {
    if (m_host) m_host->device().SetTouchPage(on);
}

void App::SetSafeAreaInsets(engine::Device::Insets insets) {
    if (m_host) m_host->device().SetSafeAreaInsets(insets);
}

// Acts only on a change, so repeated calls with the same value do not notify the components again.
void App::SetHidden(bool hidden) {
    if (!m_host || hidden == m_hidden) return;
    m_hidden = hidden;
    m_host->engine().NotifyPause(hidden);
#if defined(__EMSCRIPTEN__)
    if (!hidden) m_lastFrameSeconds = 0;  // the hidden time is no frame interval
#endif
    if (!hidden) m_sceneRatio.Restart();
}

// Each event marks the step from not ready to ready. Losing readiness emits nothing but clears the
// flag, so the event comes again after the next fade or turn.
void App::ReportReadiness() {
    // Tells a driver of the game (a window test, the browser test) when its input will be taken,
    // so it presses then instead of waiting a guessed time: "screen_ready" when no fade covers the
    // screen (a fade catches every touch), "turn_ready" when a press will start a turn.
    if (!engine::EventLog::enabled()) return;
    const BaseSystem::FadeManager* fade = BaseSystem::FadeManager::instance();
    // A missing fade manager counts as nothing covering the screen.
    const bool screenReady = !fade || (!fade->IsFading() && !fade->IsDisp());
    if (screenReady && !m_screenReady) engine::EventLog::Emit("screen_ready");
    m_screenReady = screenReady;
    const bool turnReady = AutoPlayer::ReadyForTurn();
    if (turnReady && !m_turnReady) engine::EventLog::Emit("turn_ready");
    m_turnReady = turnReady;
}

// Limits the wanted ratio to the screen's own and gives the renderer the quotient. "--scene-ratio
// 2" on a screen of 3 pixels per point gives a scale of 2/3; on a screen of 1 it is cut to 1 and
// the scale is 1.
void App::UpdateSceneRatio(float interval) {
    engine::Renderer* renderer = m_host->renderer();
    if (!renderer || m_options.sceneRatio == AppOptions::SCENE_RATIO_FULL) return;
    const float screen = m_host->device().state().pixelsPerPoint;
    // Keeps a zero, negative or NaN density out of the division below.
    if (!(screen > 0)) return;
    float ratio = m_options.sceneRatio;
    if (ratio == AppOptions::SCENE_RATIO_AUTO) {
        if (!m_host->window()) return;  // fixed steps: no frame time to hold
        m_sceneRatio.SetScreenRatio(screen);
        if (m_frame > 1) m_sceneRatio.Update(interval);  // the first frame's interval is nominal
        ratio = m_sceneRatio.ratio();
    }
    ratio = std::min(ratio, screen);
    renderer->SetSceneScale(ratio / screen);
    // The stored ratio starts at 0, which a fixed ratio can never be, so the first one is reported
    // as a change. A new screen density is reported only if it alters the ratio.
    if (ratio != m_reportedSceneRatio && engine::EventLog::enabled())
        engine::EventLog::Emit("scene_ratio", {{"ratio", ratio}, {"screen", screen}});
    m_reportedSceneRatio = ratio;
}

double App::GameTime() const { return m_host ? m_host->engine().clock().gameTime() : 0.0; }

bool App::Step() {
    if (m_over) return false;
    // Returns true without touching m_frame, so hidden time uses up neither the frame limit nor
    // the frames an input script refers to.
    if (m_hidden) return true;
    // Raised before any work, so everything that reads m_frame during the frame, such as the event
    // sink, sees the 1-based number of the frame now running.
    const int frame = ++m_frame;
    engine::Device& device = m_host->device();
    // Script and autoplayer act on the device before the engine's Frame(), so their input takes
    // effect in this same frame.
    m_script.Apply(frame, device, m_host->headless());
    if (m_options.autoplay) m_autoplayer.Update(device);
    const float interval = NextFrameInterval();
    UpdateSceneRatio(interval);
    m_host->engine().Frame(interval);
    ReportReadiness();
    if (!m_options.recordScript.empty()) RecordPointer(frame, device.state());
    // Comes before the swap, because the contents of a GL back buffer are undefined once it has
    // been swapped.
    TakeScreenshots(frame);
    if (engine::SdlDevice* window = m_host->window()) window->SwapWindow();
    else if (engine::OffscreenContext* offscreen = m_host->offscreen()) offscreen->FinishFrame();
    if (frame == 1) {
        if (m_options.markFirstFrame) {
            std::fputs("first frame shown\n", stdout);
            // Standard output is usually buffered when it goes to a pipe; without the flush a
            // program waiting for this line could wait until much later.
            std::fflush(stdout);
        }
#if defined(__EMSCRIPTEN__)
        strike_report_first_frame();
#endif
        OpenSound();
    }
    InstallSoundWhenLoaded();
    if (m_options.markFirstFrame && !m_stageShown) {
        GameManager* game = GameManager::instance();
        // Stays true once set, so the line below is printed at most once in a run.
        m_stageShown = game && game->isPlayingGame();
        if (m_stageShown) {
            std::fputs("first stage frame shown\n", stdout);
            std::fflush(stdout);
        }
    }
    // Headless runs are checks: content that fails to load mid-play ends them (the loader has
    // logged what failed). A window keeps playing what did load.
    if (m_options.headless && (m_host->scenes().failedCount() > 0 || engine::SceneFiles::FailedInstantiations() > 0)) {
        std::fprintf(stderr, "strikeline: content failed to load during play at frame %d (see the log above)\n", frame);
        m_contentFailed = true;
        // Also ends later calls: Step() then returns false at its first line. AfterFrame() is not
        // called for this frame.
        m_over = true;
        return false;
    }
    // With a limit of 60, frame 60 still runs in full and then returns false. A limit of -1 never
    // matches.
    bool lastFrame = m_frameLimit >= 0 && frame >= m_frameLimit;
    // The conditions are evaluated left to right, so AfterFrame() is not called for a frame that
    // ends the run by the limit or a quit request.
    m_over = lastFrame || m_host->engine().quitRequested() || !AfterFrame(frame);
    return !m_over;
}

// The first check that applies decides the code, so a run with both a failed screenshot and logged
// errors returns 3, not 5. The recorded script is written before the other checks, so it exists
// even when the run is then reported as failed.
int App::Finish() {
    if (!m_options.recordScript.empty() && !WriteRecordedScript()) return EXIT_USAGE;
    if (!m_eventFile.ok()) {
        std::fprintf(stderr, "strikeline: --events: cannot write %s\n", m_eventFile.error().c_str());
        return EXIT_USAGE;
    }
    if (m_contentFailed) return EXIT_CONTENT_FAILED;
    // Evaluated before the counters are compared, so each missed screenshot is named even if a
    // capture has already failed.
    const int notReached = ScreenshotsNotReached();
    if (m_screenshotFailures + notReached > 0) return EXIT_SCREENSHOT_FAILED;
    if (m_errorsLogged > 0) {
        // Content the game rejected while it played (a clip, a texture, a shader, a stage): the run
        // went on with what did load, but it is no success.
        std::fprintf(stderr, "strikeline: %d error%s logged during the run (see the log above)\n", m_errorsLogged,
                     m_errorsLogged == 1 ? " was" : "s were");
        return EXIT_CONTENT_FAILED;
    }
    return EXIT_OK;
}

// A failed Start() returns its code directly and skips Finish(), so no recorded script is written
// in that case.
int App::Run(const char* argv0) {
    if (int code = Start(argv0); code != EXIT_OK) return code;
    while (Step()) {
    }
    return Finish();
}

}  // namespace strike
