// ShippedGame: the shipped game as a player meets it, headless, for scene-level tests.
//
// It reads the real content folder, registers every component type of the program, has the host build the
// program's subsystem stack (device, physics, animation, scenes, UI input, rendering) and the
// persistent singletons (with the saved settings in effect), then loads the scene "Game" (or the
// first scene asked for), which loads the pitch and the chosen stage on top. Frames advance at a fixed 1/60 s step; pointer input is given in screen pixels from the top
// left, as in a screenshot. With `render` set the frames are drawn into an offscreen GL target
// whose pixels a test can read.
//
//   ShippedGame game({.stage = 1});
//   ASSERT_TRUE(game.StartPlay()) << game.error();
//   game.Kick({0, 120});                       // press at the centre, drag 120 px down, release
//   game.StepUntil([&] { return game.players()->activePlayer() != first; });
//
// One instance at a time: it owns the engine whose class-wide instances the game reads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"

namespace engine {
class Engine;
class HeadlessDevice;
class SceneManager;
class SceneObject;
}  // namespace engine

class Ball;
class GameManager;
class PlayerManager;

namespace strike::test {

class ShippedGame {
public:
    struct Options {
        int stage = 0;                     ///< GameData.stageNo at start
        int inputMode = 1;                 ///< GameData.inputMode (0, 1 or 2; -1 none)
        engine::Vector2 screen{720, 1280}; ///< screen size in pixels
        bool render = false;               ///< draw every frame into an offscreen target
        std::string scene = "Game";        ///< the first scene ("Logo", "Title", ...: the shell)
        std::string dataFolder;            ///< save folder kept after the game (a restart); empty: a fresh one, removed
    };

    /// Builds the stack and loads "Game" (no frame has run yet); ok() tells whether it worked.
    explicit ShippedGame(Options options);
    ShippedGame() : ShippedGame(Options{}) {}
    ~ShippedGame();
    ShippedGame(const ShippedGame&) = delete;
    ShippedGame& operator=(const ShippedGame&) = delete;

    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }
    const Options& options() const { return m_options; }

    /// The stage numbers of the shipped content (every scenes/Stage_NN.json), ascending.
    static std::vector<int> ShippedStages();

    /// Runs n frames of 1/60 s.
    void Step(int n = 1);
    /// Runs frames until pred() holds or maxFrames pass; returns whether it held.
    template <class Pred>
    bool StepUntil(Pred pred, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            Step();
        }
        return pred();
    }
    /// Steps until the stage is set up and a press would start aiming (see TurnReady), then a few
    /// frames more so the camera has settled; false (with error()) when that does not happen.
    bool StartPlay(int maxFrames = 300);
    /// The active attacker holds the ball, the turn routine waits for a press, no camera change
    /// runs and the attempt is undecided.
    bool TurnReady() const;
    /// Steps until TurnReady(); false when maxFrames pass first.
    bool StepUntilTurnReady(int maxFrames = 600);

    // Pointer input, one action per coming frame, screen pixels from the top left.
    void Press(engine::Vector2 at);
    void MoveTo(engine::Vector2 to);
    void Release(engine::Vector2 at);
    /// Presses at `from`, moves to from + drag in `frames` steps, holds two frames and releases;
    /// runs those frames.
    void Drag(engine::Vector2 from, engine::Vector2 drag, int frames = 8);
    /// Drag() from the centre of the screen (a kick in every input mode).
    void Kick(engine::Vector2 drag, int frames = 8) { Drag(center(), drag, frames); }
    /// Presses at `from` and moves by `drag` in `frames` steps, and stays pressed (aiming).
    void HoldAim(engine::Vector2 from, engine::Vector2 drag, int frames = 8);
    /// The drag (screen pixels from the top left) that, in input mode 1, turns the active attacker
    /// toward `target` (within the ±60° the mode allows) and, for a pass, kicks hard enough for the
    /// ball to come down about `landShare` of the way there; a shot always goes at full power.
    engine::Vector2 AimDragToward(engine::Vector3 target, float landShare = 0.92f) const;
    /// A press and release at the centre (a tap on a result screen); runs those frames.
    void Tap();
    /// The program's autoplayer plays every following frame (aims, kicks, taps on results).
    void SetAutoplay(bool on);

    engine::Vector2 screen() const { return m_options.screen; }
    engine::Vector2 center() const { return m_options.screen * 0.5f; }
    int frame() const { return m_frame; }

    /// The game's moments so far ({"event": kind, ...}, as the app's --events file has them),
    /// each with the fixture's frame number under "frame".
    const std::vector<nlohmann::json>& events() const { return m_events; }
    /// The first event of a kind since the start, or nullptr.
    const nlohmann::json* FindEvent(const std::string& kind) const;

    /// With render set: whether the coming frames are drawn (on by default). Off, frames run as
    /// fast as headless ones; a test turns it on a frame or two before it reads pixels.
    void SetDrawing(bool on);

    /// The drawn pixels of the last frame (RGBA, top row first); empty unless render is set.
    std::vector<uint8_t> Pixels() const;
    /// Writes the last frame as a PNG; false without rendering or when the file cannot be written.
    bool SavePng(const std::string& path) const;

    engine::Engine& engine();
    engine::SceneManager& scenes();
    engine::HeadlessDevice& device();
    GameManager* game() const;
    PlayerManager* players() const;
    Ball* ball() const;
    /// An object of a loaded scene by path ("Canvas/StageLabel"); nullptr when missing.
    engine::SceneObject* Find(const std::string& path) const;

    struct Impl;

private:
    Options m_options;
    std::string m_error;
    int m_frame = 0;
    std::vector<nlohmann::json> m_events;
    int m_eventSink = 0;
    std::unique_ptr<Impl> m_impl;
};

/// Pixel statistics over a rectangle of an RGBA image (top row first), for screenshot checks.
struct PixelRegion {
    int x0, y0, x1, y1;  ///< pixels from the top left; x1 and y1 exclusive
};
struct Rgb {
    float r, g, b;  ///< 0..1
};
/// Mean colour of the region.
Rgb MeanColor(const std::vector<uint8_t>& rgba, int width, PixelRegion region);
/// Fraction of the region's pixels within `tolerance` of `color` on every channel.
float ColorShare(const std::vector<uint8_t>& rgba, int width, PixelRegion region, Rgb color, float tolerance);

}  // namespace strike::test
