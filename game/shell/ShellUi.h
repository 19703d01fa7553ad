// ShellUi: the shell screens' building blocks made by code on a canvas: panels, labels and
// buttons laid out in canvas units of the 720 × 1280 reference canvas, and the shell's colours.
// Positions are anchored positions from the parent's centre (y up) unless an anchor is given.
//
// The shell's canvases cover the safe area and fit the whole reference rectangle inside it
// (CanvasScaler's Expand), so a screen's column of 720 × 1280 units is on screen whole at any
// shape from 4:3 to 21:9, portrait or landscape; backgrounds reach under the unsafe edges.
//
// ShellButton: a press target that runs its action on a click (down and up on it without a
// drag), after the tap sound. A press on a button never counts as aiming on the pitch.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiTypes.h"

namespace engine {
class Image;
class RectTransform;
class SceneObject;
class Text;
}  // namespace engine

namespace ShellUi {

// The shell's palette: deep pitch green, chalk white, gold for stars and the highlighted stage.
inline constexpr engine::Color BACKGROUND{0.04f, 0.16f, 0.10f, 1.0f};
inline constexpr engine::Color PANEL{0.07f, 0.25f, 0.15f, 1.0f};
inline constexpr engine::Color BUTTON{0.11f, 0.47f, 0.23f, 1.0f};
inline constexpr engine::Color BUTTON_QUIET{0.13f, 0.33f, 0.22f, 1.0f};
inline constexpr engine::Color LOCKED{0.10f, 0.17f, 0.13f, 1.0f};
inline constexpr engine::Color GOLD{1.0f, 0.80f, 0.20f, 1.0f};
inline constexpr engine::Color STAR_OFF{0.45f, 0.55f, 0.48f, 1.0f};
inline constexpr engine::Color TEXT{0.97f, 0.98f, 0.95f, 1.0f};
inline constexpr engine::Color TEXT_DIM{0.62f, 0.72f, 0.66f, 1.0f};
inline constexpr engine::Color SHADE{0.0f, 0.0f, 0.0f, 0.55f};

/// A child object with a rectangle of `size` at `position`, anchored and pivoted at `anchor`.
engine::RectTransform* AddRect(engine::SceneObject* parent, std::string name, engine::Vector2 size,
                               engine::Vector2 position, engine::Vector2 anchor = {0.5f, 0.5f});
/// A rectangle that fills its parent.
engine::RectTransform* AddFill(engine::SceneObject* parent, std::string name);
/// The 720 × 1280 column in the middle of its parent that a screen's content is laid out in.
engine::RectTransform* AddColumn(engine::SceneObject* parent, std::string name);
/// A coloured rectangle over the whole screen, the unsafe edges too; its parent covers the canvas.
engine::Image* AddBackground(engine::SceneObject* parent, std::string name, engine::Color color, bool catchesTouches = false);
/// A plain coloured rectangle; it catches touches only when `catchesTouches`.
engine::Image* AddPanel(engine::SceneObject* parent, std::string name, engine::Vector2 size, engine::Vector2 position,
                        engine::Color color, bool catchesTouches = false);
/// A label that does not catch touches.
engine::Text* AddLabel(engine::SceneObject* parent, std::string name, std::string_view text, int fontSize,
                       engine::Vector2 size, engine::Vector2 position, engine::Color color = TEXT,
                       engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);

/// The text of a key in the current language, or the key itself when the table lacks it.
std::string Tr(std::string_view key);

/// The text of a key with "{0}", "{1}", ... replaced by the arguments in order.
std::string TrFormat(std::string_view key, std::initializer_list<std::string_view> args);

/// "★★☆" for 2 of 3 stars (the table's STAR_WON and STAR_EMPTY).
std::string StarText(int stars, int of = 3);

}  // namespace ShellUi

class ShellButton : public engine::Component, public engine::PointerHandler {
public:
    /// Runs after a click; replaced by a later call.
    void SetAction(std::function<void()> action) { m_action = std::move(action); }
    /// Clicks do nothing while not interactable (a locked stage) but run the locked action.
    void SetInteractable(bool on) { m_interactable = on; }
    /// Runs on a click while not interactable (no tap sound: the action gives its own answer).
    void SetLockedAction(std::function<void()> action) { m_lockedAction = std::move(action); }
    bool interactable() const { return m_interactable; }
    /// Runs the action as a click would (tests, keyboard).
    void Click();

    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
    void OnPointerClick(const engine::PointerEvent& e) override;
    void OnDisable() override;

    /// A button with a background and a centred label; returns the button.
    static ShellButton* Add(engine::SceneObject* parent, std::string name, std::string_view label, engine::Vector2 size,
                            engine::Vector2 position, engine::Color color, int fontSize = 40);
    engine::Text* label() const { return m_label; }
    engine::Image* background() const { return m_background; }
    /// Whether it shows pressed (held down): its label a little smaller, its face darker.
    bool isPressed() const { return m_pressed; }
    static constexpr float PRESSED_SCALE = 0.92f;
    static constexpr float PRESSED_SHADE = 0.8f;

private:
    std::function<void()> m_action;
    std::function<void()> m_lockedAction;
    bool m_interactable = true;
    bool m_held = false;
    bool m_pressed = false;
    int m_restFontSize = 0;
    engine::Color m_restColor{};
    void ShowPressed(bool pressed);
    engine::Text* m_label = nullptr;
    engine::Image* m_background = nullptr;
};
