/*
 * Turns a HostConfig into an engine with its device and optional subsystems, and takes them down
 * in a fixed order. The constructor makes only the engine and fills in its services, which leaves
 * room to load the project settings before Start. Start builds the device first, because the
 * renderer and the GUI are constructed from it, then passes the engine to each subsystem the
 * config asks for. Parts not built stay null, and device() and scenes() assert on that.
 */
#include "engine/host/Host.h"

#include <cassert>
#include <filesystem>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineServices.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/HeadlessDevice.h"
#include "engine/platform/SdlDevice.h"
#include "engine/render/Gui.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiRenderer.h"

namespace engine {

HostConfig HostConfig::Simulation(std::string contentRoot) {
    HostConfig c;
    c.contentRoot = std::move(contentRoot);
    return c;
}

HostConfig HostConfig::ScenesOnly(std::string contentRoot) {
    HostConfig c;
    c.contentRoot = std::move(contentRoot);
    c.screen = Screen::None;
    c.physics = c.animation = c.uiInput = false;
    return c;
}

HostConfig HostConfig::Program(std::string contentRoot, Screen screen) {
    HostConfig c;
    c.contentRoot = std::move(contentRoot);
    c.screen = screen;
    // These add to the defaults. With Screen::None, Start still skips the renderer and the GUI,
    // which need a device.
    c.renderer = c.uiRenderer = c.gui = true;
    return c;
}

// The analytics read the folder from m_config, not from the moved-from parameter; this relies on
// m_config being declared before m_analytics.
Host::Host(HostConfig config) : m_config(std::move(config)), m_analytics(m_config.dataFolder) {
    m_engine = std::make_unique<Engine>();
    EngineServices& services = m_engine->services();
    // Resetting must come before the assignments below, or it would wipe them.
    services = EngineServices{};
    services.analytics = &m_analytics;
    services.contentRoot = m_config.contentRoot;  // cached documents are kept: they are cached by full path
}

Host::~Host() {
    // Objects first, while everything their components may reach in OnDestroy still exists.
    m_engine->DestroyAllObjects();
    // Resetting a part that was never made does nothing, so this also serves after a failed or
    // skipped Start.
    m_gui.reset();
    m_uiRenderer.reset();
    m_renderer.reset();
    m_uiInput.reset();
    m_scenes.reset();
    m_animators.reset();
    m_physics.reset();
    m_window.reset();
    m_headless.reset();
    m_engine.reset();
    // Last, so the GL context still exists while the engine is being destroyed.
    m_offscreen.reset();
}

bool Host::LoadProject(std::string& error) {
    if (!m_config.readProjectFile) return true;
    return ProjectSettings::Load(SceneFiles::ContentPath("project.json"), error);
}

bool Host::Start(std::string& error) {
    assert(!m_headless && !m_window && !m_scenes && "Host::Start called twice");
    if (!m_config.dataFolder.empty()) {
        // With an error_code the call does not throw for file-system errors; a folder that cannot
        // be created does not stop Start.
        std::error_code ignored;
        std::filesystem::create_directories(m_config.dataFolder, ignored);
    }
    // Subsystems in frame order: the device polls first, then physics, animation, scenes, UI
    // input; the renderer draws the cameras, then UI canvases, then the GUI.
    Device* device = nullptr;
    if (m_config.screen == HostConfig::Screen::Headless) {
        m_headless = std::make_unique<HeadlessDevice>(*m_engine);
        m_headless->SetScreenSize(m_config.screenSize);
        if (m_config.offscreenGl) {
            m_offscreen = std::make_unique<OffscreenContext>(static_cast<int>(m_config.screenSize.x),
                                                             static_cast<int>(m_config.screenSize.y));
            if (!m_offscreen->ok()) {
                error = "offscreen rendering unavailable: " + m_offscreen->error();
                // Leaving early keeps the parts made so far in their members, for the destructor
                // to release.
                return false;
            }
            m_offscreen->MakeCurrent();
        }
        device = m_headless.get();
    } else if (m_config.screen == HostConfig::Screen::Window) {
        SdlDevice::Options options;
        options.referenceWidth = static_cast<int>(m_config.screenSize.x);
        options.referenceHeight = static_cast<int>(m_config.screenSize.y);
        m_window = std::make_unique<SdlDevice>(*m_engine, options);
        if (!m_window->ok()) {
            error = m_window->error();
            return false;
        }
        device = m_window.get();
    }
    if (device) {
        device->SetTargetFrameRate(m_config.targetFrameRate);
        device->SetPersistentDataPath(m_config.dataFolder);
    }
    if (m_config.physics) m_physics = std::make_unique<PhysicsWorld>(*m_engine);
    if (m_config.animation) m_animators = std::make_unique<AnimatorSystem>(*m_engine);
    if (m_config.scenes) m_scenes = std::make_unique<SceneManager>(*m_engine);
    if (m_config.uiInput) m_uiInput = std::make_unique<UiInput>(*m_engine);
    // Asking for a renderer without a device is not an error: Start succeeds and renderer()
    // returns null.
    if (m_config.renderer && device) m_renderer = std::make_unique<Renderer>(*m_engine, *device);
    if (m_config.uiRenderer) m_uiRenderer = std::make_unique<UiRenderer>(*m_engine);
    if (m_config.gui && device) m_gui = std::make_unique<GuiLayer>(*m_engine, *device);
    return true;
}

Device& Host::device() {
    // At most one of the two exists, since Start picks a single branch; the cast gives both arms a
    // common type.
    Device* d = m_headless ? static_cast<Device*>(m_headless.get()) : m_window.get();
    assert(d && "the host has no device");
    return *d;
}

SceneManager& Host::scenes() {
    assert(m_scenes && "the host has no scene manager");
    return *m_scenes;
}

}  // namespace engine
