/*
 * Brings up the whole game without a window and drives it in fixed frames for a test. The
 * constructor works in order through event sink, host, project settings, start-up singletons,
 * saved settings and first scene, and leaves a message in m_error when one of its checks fails.
 * Step then runs the frames, while the pointer calls merely queue input for a later one, so
 * gestures alternate queueing and stepping. Results come back through singletons, recorded events
 * and offscreen pixels.
 */
#include "tests/support/ShippedGame.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/EventLog.h"
#include "engine/core/SceneObject.h"
#include "engine/host/Host.h"
#include "engine/platform/RenderContext.h"
#include "engine/platform/HeadlessDevice.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "frame/InitializeSystem.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/flow/StageLoader.h"
#include "game/characters/AimMapping.h"
#include "game/characters/PassGeometry.h"
#include "game/characters/Player.h"
#include "game/characters/PlayerManager.h"
#include "game/shell/ShellFeedback.h"
#include "game/shell/ShellStart.h"
#include "runtime/AllTypes.h"
#include "runtime/AutoPlayer.h"
#include "tests/support/TempPath.h"

namespace strike::test {

namespace fs = std::filesystem;
using engine::Vector2;

namespace {
constexpr float FRAME_STEP = 1.0f / 60.0f;
constexpr int SETTLE_FRAMES = 10;  // frames after the first ready one: the camera has glided in
}  // namespace

// The autoplayer is declared after the host and so destroyed before it. device() relies on the
// Headless screen the constructor asks for.
struct ShippedGame::Impl {
    explicit Impl(engine::HostConfig config) : host(std::move(config)) {}
    engine::Host host;
    AutoPlayer autoplayer;
    bool autoplay = false;
    engine::HeadlessDevice& device() { return *host.headless(); }
};

ShippedGame::ShippedGame(Options options) : m_options(options) {
    RegisterAllTypes();
    // Added before the host exists, so start-up events are recorded too, with frame 0. m_frame
    // goes up after a frame has run, so events of the first frame also carry 0 and those of the
    // second carry 1. The sink captures this and must be removed before the object goes.
    m_eventSink = engine::EventLog::AddSink([this](const nlohmann::json& e) {
        m_events.push_back(e);
        m_events.back()["frame"] = m_frame;
    });
    engine::HostConfig config = engine::HostConfig::Program(STRIKE_CONTENT_DIR, engine::HostConfig::Screen::Headless);
    config.screenSize = m_options.screen;
    config.offscreenGl = m_options.render;
    // A save folder of its own, so no saved state leaks from one game to the next.
    static int s_count = 0;
    fs::path dataFolder = strike::test::TempPath("shipped_game_" + std::to_string(++s_count));
    std::error_code ec;
    if (m_options.dataFolder.empty()) fs::remove_all(dataFolder, ec);
    else dataFolder = m_options.dataFolder;  // kept: a restart reads what this game saved
    config.dataFolder = dataFolder.string();
    m_impl = std::make_unique<Impl>(std::move(config));
    engine::SceneFiles::ClearCache();
    std::string error;
    if (!m_impl->host.LoadProject(error)) {
        m_error = "project settings: " + error;
        // Without m_impl the stepping and pointer calls do nothing and TurnReady() is false, but
        // engine(), scenes() and device() dereference it, so a test has to check ok() first.
        m_impl.reset();
        return;
    }
    if (!m_impl->host.Start(error)) {
        m_error = error;
        m_impl.reset();
        return;
    }

    BaseSystem::InitializeSystem::ClearStartupSteps();
    BaseSystem::InitializeSystem::AddStartupStep([] { StageLoader::Create(); });
    BaseSystem::InitializeSystem::AddStartupStep([] { GameData::Create(); });
    BaseSystem::InitializeSystem::RuntimeInitializeApplication();
    GameData* data = GameData::instance();
    if (!data) {
        m_error = "GameData was not created at start-up";
        return;
    }
    ShellStart::ApplySavedSettings(m_options.inputMode >= 0);
    // Written after the saved settings, so the test's choice wins, and before the scene loads, so
    // the scene finds the stage number in place. An inputMode of -1 writes no mode here.
    data->stageNo = m_options.stage;
    if (m_options.inputMode >= 0) data->inputMode = m_options.inputMode;
    if (!m_impl->host.scenes().LoadSceneNow(m_options.scene, false))
        m_error = "the scene \"" + m_options.scene + "\" could not be loaded";
}

ShippedGame::~ShippedGame() {
    if (m_impl) {
        // Copied while the host still holds the config; the folder is removed after the host is
        // gone, so files written while it closes go too.
        fs::path folder = m_impl->host.config().dataFolder;
        m_impl.reset();
        std::error_code ec;
        if (m_options.dataFolder.empty()) fs::remove_all(folder, ec);
    }
    ShellFeedback::Uninstall();
    BaseSystem::InitializeSystem::ClearStartupSteps();
    if (m_eventSink) engine::EventLog::RemoveSink(m_eventSink);
}

// The pointer leads into m_events, so it is good only until the next event is appended; copy what
// is needed before stepping on.
const nlohmann::json* ShippedGame::FindEvent(const std::string& kind) const {
    for (const nlohmann::json& e : m_events)
        if (e.value("event", "") == kind) return &e;
    return nullptr;
}

// The whole file name has to match: Stage_07.json gives 7, Stage_07_old.json nothing. Directory
// order is unspecified, hence the sort; a folder that cannot be opened gives an empty list.
std::vector<int> ShippedGame::ShippedStages() {
    std::vector<int> stages;
    const std::regex name("Stage_([0-9]+)\\.json");
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(STRIKE_CONTENT_DIR) / "scenes", ec)) {
        std::smatch m;
        const std::string file = entry.path().filename().string();
        if (std::regex_match(file, m, name)) stages.push_back(std::stoi(m[1].str()));
    }
    std::sort(stages.begin(), stages.end());
    return stages;
}

void ShippedGame::Step(int n) {
    if (!m_impl) return;
    for (int i = 0; i < n; ++i) {
        if (m_impl->autoplay) m_impl->autoplayer.Update(m_impl->device());
        m_impl->host.engine().Frame(FRAME_STEP);
        ++m_frame;
    }
}

bool ShippedGame::TurnReady() const { return m_impl && AutoPlayer::ReadyForTurn(); }

bool ShippedGame::StepUntilTurnReady(int maxFrames) {
    if (!StepUntil([&] { return TurnReady(); }, maxFrames)) return false;
    // Ready can hold for a frame between the end of a camera change and the next glide; wait
    // until it has held for a few frames in a row.
    for (int calm = 0; calm < SETTLE_FRAMES; ++calm) {
        Step();
        // A break in the calm starts the whole wait again with the full maxFrames, so the limit
        // holds for one wait and not for the sum.
        if (!TurnReady()) return StepUntilTurnReady(maxFrames);
    }
    return true;
}

bool ShippedGame::StartPlay(int maxFrames) {
    if (!ok()) return false;
    if (!StepUntilTurnReady(maxFrames)) {
        m_error = "the stage never became ready for a press";
        return false;
    }
    return true;
}

// The device counts y from the bottom: on a screen 1280 px high, y 100 from the top is queued as
// 1180.
void ShippedGame::Press(Vector2 at) {
    if (m_impl) m_impl->device().QueuePointerDown({at.x, m_options.screen.y - at.y});
}
void ShippedGame::MoveTo(Vector2 to) {
    if (m_impl) m_impl->device().QueuePointerMove({to.x, m_options.screen.y - to.y});
}
void ShippedGame::Release(Vector2 at) {
    if (m_impl) m_impl->device().QueuePointerUp({at.x, m_options.screen.y - at.y});
}

void ShippedGame::HoldAim(Vector2 from, Vector2 drag, int frames) {
    Press(from);
    Step();
    // At least one move is needed to reach the end point and to avoid dividing by zero. With 8
    // frames a drag of 120 px moves 15 px a frame, and the last move lands on from + drag.
    frames = std::max(frames, 1);
    for (int i = 1; i <= frames; ++i) {
        MoveTo(from + drag * (static_cast<float>(i) / static_cast<float>(frames)));
        Step();
    }
    Step(2);
}

// With 8 frames this runs 12: one for the press, 8 moves, 2 held and one for the release, which
// comes at the point of the last move.
void ShippedGame::Drag(Vector2 from, Vector2 drag, int frames) {
    HoldAim(from, drag, frames);
    Release(from + drag);
    Step();
}

Vector2 ShippedGame::AimDragToward(engine::Vector3 target, float landShare) const {
    PlayerManager* pm = PlayerManager::instance();
    Player* active = pm ? pm->activePlayer() : nullptr;
    if (!active) return {0, 0};
    engine::Vector3 flat = target - active->transform()->position();
    flat.y = 0;
    engine::Vector3 initial = active->initialForward();
    initial.y = 0;
    Vector2 drag{0, 0};
    // These are squared lengths, so a vector shorter than 0.001 counts as zero: it has no
    // direction to measure an angle from, and the drag stays zero.
    if (flat.SqrMagnitude() < 1e-6f || initial.SqrMagnitude() < 1e-6f) return drag;
    const float angle = engine::Vector3::SignedAngle(initial, flat, engine::Vector3::Up());
    drag.x = AimMapping::DragForHeading(angle, m_options.screen.x);
    if (pm->isLastPlayer()) return drag;
    // Gravity points down, so its y is negated into a positive strength. landShare shortens the
    // range: a target 10 units away with 0.92 gets the launch speed for 9.2.
    const float g = -PlayerManager::GetDefaultGravity().y;
    const float speed = PassGeometry::LaunchSpeedForRange(flat.Magnitude() * landShare, pm->m_kickAngle, g);
    const float power = AimMapping::PowerForSpeed(speed, pm->m_forceMin, pm->m_forceMax);
    // Top-left pixels: more power is a drag up the screen.
    drag.y = -AimMapping::DragForPower(power, m_options.screen.y, pm->m_distMax);
    return drag;
}

void ShippedGame::Tap() {
    Press(center());
    Step();
    Release(center());
    Step();
}

void ShippedGame::SetAutoplay(bool on) {
    if (m_impl) m_impl->autoplay = on;
}

void ShippedGame::SetDrawing(bool on) {
    if (!m_impl || !m_impl->host.offscreen()) return;
    if (on) m_impl->host.offscreen()->MakeCurrent();
    else engine::RenderContext::Clear();
}

std::vector<uint8_t> ShippedGame::Pixels() const {
    std::vector<uint8_t> rgba;
    if (!m_impl || !m_impl->host.offscreen()) return rgba;
    return m_impl->host.offscreen()->ReadPixels();
}

bool ShippedGame::SavePng(const std::string& path) const {
    return m_impl && m_impl->host.offscreen() && engine::Screenshot::Capture(path);
}

engine::Engine& ShippedGame::engine() { return m_impl->host.engine(); }
engine::SceneManager& ShippedGame::scenes() { return m_impl->host.scenes(); }
engine::HeadlessDevice& ShippedGame::device() { return m_impl->device(); }
GameManager* ShippedGame::game() const { return GameManager::instance(); }
PlayerManager* ShippedGame::players() const { return PlayerManager::instance(); }
Ball* ShippedGame::ball() const {
    GameManager* gm = GameManager::instance();
    return gm ? gm->ball() : nullptr;
}
engine::SceneObject* ShippedGame::Find(const std::string& path) const { return engine::SceneObject::Find(path); }

// Alpha is left out, and an empty region gives black. The region must lie inside the image, as
// nothing is clipped. At width 720 the pixel at x 10, y 2 starts at byte (2 * 720 + 10) * 4 =
// 5800.
Rgb MeanColor(const std::vector<uint8_t>& rgba, int width, PixelRegion r) {
    double sum[3] = {0, 0, 0};
    long n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x, ++n)
            for (int c = 0; c < 3; ++c) sum[c] += rgba[(static_cast<size_t>(y) * width + x) * 4 + c];
    if (n == 0) return {0, 0, 0};
    return {static_cast<float>(sum[0] / n / 255.0), static_cast<float>(sum[1] / n / 255.0), static_cast<float>(sum[2] / n / 255.0)};
}

// The comparison is strict: a channel of 200 is 0.784, which matches 0.7 at tolerance 0.1 but not
// at 0.05, and tolerance 0 matches nothing. An empty region gives 0.
float ColorShare(const std::vector<uint8_t>& rgba, int width, PixelRegion r, Rgb color, float tolerance) {
    long hit = 0, n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x, ++n) {
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            hit += std::abs(p[0] / 255.0f - color.r) < tolerance && std::abs(p[1] / 255.0f - color.g) < tolerance &&
                   std::abs(p[2] / 255.0f - color.b) < tolerance;
        }
    return n ? static_cast<float>(hit) / static_cast<float>(n) : 0.0f;
}

}  // namespace strike::test
