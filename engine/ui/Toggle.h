// Toggle: an on/off switch that flips on a click and tells its listeners.
//
// It needs a graphic that catches touches on its object or below it (clicks bubble up to it).
// m_graphic (a checkmark, optional) is enabled while on. Listeners run on every change of the
// state through SetIsOn or a click, in the order added, with the new state.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Graphic;

class Toggle : public Component, public PointerHandler {
public:
    bool m_isOn = true;
    bool m_interactable = true;  ///< clicks flip the toggle only when on
    Ref<Graphic> m_graphic;      ///< shown while on

    static void Reflect(TypeBuilder<Toggle>& t);

    bool isOn() const { return m_isOn; }
    /// Changes the state; listeners run only when it changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void AddListener(std::function<void(bool)> fn) { m_listeners.push_back(std::move(fn)); }
    void RemoveAllListeners() { m_listeners.clear(); }

    void OnPointerClick(const PointerEvent& e) override;
    void OnCreate() override { ShowGraphic(); }

private:
    void ShowGraphic();
    std::vector<std::function<void(bool)>> m_listeners;
};

}  // namespace engine
