// Host: builds an engine and its subsystem stack in frame order, and takes it down in reverse.
//
// The stack, as the host builds it: the engine (with its services: content root, project
// settings, layer names, analytics), a device (headless or an SDL window), physics, animation,
// scenes, UI input, then the renderer, the UI canvases and the GUI. Everything the program, the
// tools, the tests and the benchmarks run goes through one of these, so each builds the same
// stack in the same order. The parts a caller leaves out are simply not made.
//
//   engine::Host host(engine::HostConfig::Simulation(contentDir));
//   if (!host.LoadProject(error) || !host.Start(error)) ...;
//   host.scenes().LoadSceneNow("Game", false);
//   host.engine().Frame(1.0f / 60.0f);
#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/platform/AnalyticsService.h"

namespace engine {

class Engine;
class Device;
class HeadlessDevice;
class SdlDevice;
class OffscreenContext;
class PhysicsWorld;
class AnimatorSystem;
class SceneManager;
class UiInput;
class Renderer;
class UiRenderer;
class GuiLayer;

struct HostConfig {
    enum class Screen { None, Headless, Window };

    std::string contentRoot;       ///< folder holding project.json
    bool readProjectFile = true;   ///< false: empty settings and only the built-in layer name
    Screen screen = Screen::Headless;
    Vector2 screenSize{720, 1280}; ///< headless screen, or the window's size before it is fitted to the desktop, pixels
    bool offscreenGl = false;      ///< headless: an offscreen GL context of the screen size, made current
    bool physics = true;
    bool animation = true;
    bool scenes = true;
    bool uiInput = true;
    bool renderer = false;         ///< needs a device
    bool uiRenderer = false;
    bool gui = false;              ///< needs a device
    std::string dataFolder;        ///< persistent data (created); analytics append there. "": memory only
    int targetFrameRate = 60;

    /// Headless device, physics, animation, scenes and UI input; nothing drawn.
    static HostConfig Simulation(std::string contentRoot);
    /// Scenes only: no device, nothing simulated or drawn (engine-level tests).
    static HostConfig ScenesOnly(std::string contentRoot);
    /// The whole program: everything above plus renderer, UI canvases and GUI.
    static HostConfig Program(std::string contentRoot, Screen screen);
};

class Host {
public:
    /// Makes the engine (current on this thread from here on) with fresh services: the content
    /// root of the config, empty settings, only the built-in layer, the host's analytics.
    explicit Host(HostConfig config);
    /// Destroys every object first (components may reach the device and subsystems in
    /// OnDestroy), then the subsystems in reverse order, the device, the GL context, the engine.
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    /// Reads project.json of the content root (settings and layer names) unless the config says
    /// not to; false with a message naming the file when it is missing or malformed.
    bool LoadProject(std::string& error);
    /// Builds the device, the GL context and the subsystems; false with a message when the window,
    /// its GL context or the offscreen context cannot be had. Call once.
    bool Start(std::string& error);

    const HostConfig& config() const { return m_config; }
    Engine& engine() { return *m_engine; }
    /// The device; asserts when the config has none or Start() has not built it.
    Device& device();
    HeadlessDevice* headless() { return m_headless.get(); }
    SdlDevice* window() { return m_window.get(); }
    OffscreenContext* offscreen() { return m_offscreen.get(); }
    /// Scene manager; asserts when the config has none.
    SceneManager& scenes();
    PhysicsWorld* physics() { return m_physics.get(); }
    AnimatorSystem* animators() { return m_animators.get(); }
    UiInput* uiInput() { return m_uiInput.get(); }
    Renderer* renderer() { return m_renderer.get(); }
    UiRenderer* uiRenderer() { return m_uiRenderer.get(); }
    GuiLayer* gui() { return m_gui.get(); }
    DesktopAnalytics& analytics() { return m_analytics; }

private:
    HostConfig m_config;
    DesktopAnalytics m_analytics;
    std::unique_ptr<OffscreenContext> m_offscreen;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<HeadlessDevice> m_headless;
    std::unique_ptr<SdlDevice> m_window;
    std::unique_ptr<PhysicsWorld> m_physics;
    std::unique_ptr<AnimatorSystem> m_animators;
    std::unique_ptr<SceneManager> m_scenes;
    std::unique_ptr<UiInput> m_uiInput;
    std::unique_ptr<Renderer> m_renderer;
    std::unique_ptr<UiRenderer> m_uiRenderer;
    std::unique_ptr<GuiLayer> m_gui;
};

}  // namespace engine
