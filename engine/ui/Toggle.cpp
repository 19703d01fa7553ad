/*
 * A click and a direct SetIsOn share one path: the state is stored, the graphic refreshed, then
 * the listeners called, so they find both already switched.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

void Toggle::Reflect(TypeBuilder<Toggle>& t) {
    t.Field("m_isOn", &Toggle::m_isOn).Field("m_interactable", &Toggle::m_interactable).Field("m_graphic", &Toggle::m_graphic);
}

void Toggle::SetIsOn(bool on) {
    // The early return stops two toggles that set each other from their listeners from looping.
    if (on == m_isOn) return;
    m_isOn = on;
    ShowGraphic();
    // A copy, so that a listener may add or remove listeners.
    auto listeners = m_listeners;
    for (auto& fn : listeners) fn(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    m_isOn = on;
    ShowGraphic();
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (!m_interactable || !isActiveAndEnabled()) return;
    SetIsOn(!m_isOn);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = m_graphic.get()) g->SetEnabled(m_isOn);
}

}  // namespace engine
