/*
 * Builds canvas widgets out of engine components and looks up the translated text shown on them.
 * The helpers nest: a button is a panel plus a label, and a panel or label is a centred rectangle
 * with one component put on it. ShellButton splits pointer input in two: down and up drive the
 * PlayGate suspension and the pressed look, while a click runs one of two actions, chosen by the
 * interactable flag. Disabling a button also ends a hold.
 */
#include "game/shell/ShellUi.h"

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenFill.h"
#include "engine/ui/Text.h"
#include "frame/LocalizeTextManager.h"
#include "game/PlayGate.h"
#include "game/shell/ShellFeedback.h"

namespace ShellUi {

using engine::Vector2;

namespace {
engine::SceneObject* Child(engine::SceneObject* parent, std::string name) {
    engine::SceneObject* o = parent->engine().CreateObject(std::move(name), parent->scene());
    o->SetLayer(parent->layer());
    o->transform()->SetParent(parent->transform(), false);
    return o;
}
}  // namespace

engine::RectTransform* AddRect(engine::SceneObject* parent, std::string name, Vector2 size, Vector2 position, Vector2 anchor) {
    engine::SceneObject* o = Child(parent, std::move(name));
    auto* rect = o->AddComponent<engine::RectTransform>();
    // Both anchors and the pivot sit on one point, so the size does not follow the parent's and
    // the position is the offset of that same point of the rectangle.
    rect->SetAnchorMin(anchor);
    rect->SetAnchorMax(anchor);
    rect->SetPivot(anchor);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

engine::RectTransform* AddFill(engine::SceneObject* parent, std::string name) {
    engine::SceneObject* o = Child(parent, std::move(name));
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->StretchToParent();
    return rect;
}

engine::RectTransform* AddColumn(engine::SceneObject* parent, std::string name) {
    return AddRect(parent, std::move(name), {720, 1280}, {0, 0});
}

engine::Image* AddBackground(engine::SceneObject* parent, std::string name, engine::Color color, bool catchesTouches) {
    // The panel is made with zero size because its extent is left to the ScreenFill added below.
    engine::Image* image = AddPanel(parent, std::move(name), {0, 0}, {0, 0}, color, catchesTouches);
    image->sceneObject()->AddComponent<engine::ScreenFill>();
    return image;
}

engine::Image* AddPanel(engine::SceneObject* parent, std::string name, Vector2 size, Vector2 position, engine::Color color,
                        bool catchesTouches) {
    engine::RectTransform* rect = AddRect(parent, std::move(name), size, position);
    auto* image = rect->sceneObject()->AddComponent<engine::Image>();
    image->SetColor(color);
    image->SetRaycastTarget(catchesTouches);
    return image;
}

engine::Text* AddLabel(engine::SceneObject* parent, std::string name, std::string_view text, int fontSize, Vector2 size,
                       Vector2 position, engine::Color color, engine::TextAnchor alignment) {
    engine::RectTransform* rect = AddRect(parent, std::move(name), size, position);
    auto* label = rect->sceneObject()->AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->m_alignment = alignment;
    label->SetColor(color);
    // A label lies over its button's face; keeping it out of hit testing lets the press reach the
    // panel, which is the target.
    label->SetRaycastTarget(false);
    return label;
}

std::string Tr(std::string_view key) {
    // A screen built before the table's load has ended reads the table at once; without a text
    // manager, or when the table lacks the key, the key itself shows (and the layout test fails).
    if (auto* texts = BaseSystem::LocalizeTextManager::Instance()) {
        if (!texts->IsReady()) texts->FinishLoading();
        // An empty entry counts as missing, so the key shows instead of a blank label.
        if (auto text = texts->Get(key); text && !text->empty()) return *text;
    }
    return std::string(key);
}

std::string TrFormat(std::string_view key, std::initializer_list<std::string_view> args) {
    std::string s = Tr(key);
    int index = 0;
    for (std::string_view arg : args) {
        // Marks are numbered by argument position and only the first occurrence of each is
        // replaced: "{0}/{1}" with "7" and "30" gives "7/30". An argument whose mark is not in the
        // text is dropped.
        const std::string mark = "{" + std::to_string(index++) + "}";
        if (size_t at = s.find(mark); at != std::string::npos) s.replace(at, mark.size(), arg);
    }
    return s;
}

std::string StarText(int stars, int of) {
    const std::string won = Tr("STAR_WON"), empty = Tr("STAR_EMPTY");
    std::string s;
    // The loop bounds the length to `of` symbols, so a `stars` above it fills them all and one at
    // or below zero leaves them all empty.
    for (int i = 0; i < of; ++i) s += i < stars ? won : empty;
    return s;
}

}  // namespace ShellUi

ShellButton* ShellButton::Add(engine::SceneObject* parent, std::string name, std::string_view label, engine::Vector2 size,
                              engine::Vector2 position, engine::Color color, int fontSize) {
    // The name is copied here, not moved, since the label's name is made from it below.
    engine::Image* background = ShellUi::AddPanel(parent, name, size, position, color, true);
    engine::SceneObject* o = background->sceneObject();
    auto* button = o->AddComponent<ShellButton>();
    button->m_background = background;
    button->m_label = ShellUi::AddLabel(o, name + "Label", label, fontSize, size, {0, 0});
    return button;
}

void ShellButton::Click() {
    // This check comes before the choice of action, so a disabled button runs neither the normal
    // nor the locked one.
    if (!enabled()) return;
    if (!m_interactable) {
        if (m_lockedAction) {
            std::function<void()> action = m_lockedAction;
            action();
        }
        return;
    }
    ShellFeedback::Tap();
    if (m_action) {
        // The action may destroy this button (a scene change); keep it alive for the call.
        std::function<void()> action = m_action;
        action();
    }
}

void ShellButton::OnPointerDown(const engine::PointerEvent&) {
    m_held = true;
    // The gate is suspended even when the button is not interactable; only the pressed look is
    // skipped then.
    PlayGate::SetSuspended(PlayGate::Reason::ButtonHeld, true);
    ShowPressed(true);
}

void ShellButton::OnPointerUp(const engine::PointerEvent&) {
    m_held = false;
    PlayGate::SetSuspended(PlayGate::Reason::ButtonHeld, false);
    ShowPressed(false);
}

// Pressed: the label shrinks a little and the face darkens; the hit area stays as it is, so a
// press near the edge still counts when it is released.
void ShellButton::ShowPressed(bool pressed) {
    // Repeated calls with the same state stop here, so the resting size and colour are not
    // overwritten with the pressed ones.
    if (pressed == m_pressed || !m_interactable) return;
    m_pressed = pressed;
    if (m_label) {
        if (pressed) m_restFontSize = m_label->fontSize();
        // Both looks derive from the size saved at the press, so shrinking does not add up over
        // presses: 40 gives 36.8, cut to 36, and release puts back 40.
        m_label->SetFontSize(pressed ? static_cast<int>(static_cast<float>(m_restFontSize) * PRESSED_SCALE) : m_restFontSize);
    }
    if (m_background) {
        if (pressed) m_restColor = m_background->color();
        engine::Color c = m_restColor;
        if (pressed) c = {c.r * PRESSED_SHADE, c.g * PRESSED_SHADE, c.b * PRESSED_SHADE, c.a};
        m_background->SetColor(c);
    }
}

void ShellButton::OnPointerClick(const engine::PointerEvent&) { Click(); }

void ShellButton::OnDisable() {
    // A hold can end without a pointer up when the button is disabled, which would leave play
    // suspended. The m_held test keeps an idle button from lifting the suspension.
    if (m_held) PlayGate::SetSuspended(PlayGate::Reason::ButtonHeld, false);
    m_held = false;
    ShowPressed(false);
}
