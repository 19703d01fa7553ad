// GameStartControl: the start prompt, shown once the stage is set up and hidden at the first press.
// Its aim hint says how to turn in the control mode being played (steer, drag or point).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/scene/TypeRegistry.h"

namespace BaseSystem {
class SetLocalize;
}

class GameStartControl : public engine::Component {
public:
    engine::Ref<BaseSystem::SetLocalize> m_aimHint;  ///< the label that says how to aim

    /// Localised-table key of the aim hint for an input mode (0 steer, 1 drag, 2 point; any other:
    /// drag): the settings screen's own words for steer and point.
    static const char* AimHintKey(int inputMode);

    /// Enables or disables every UI graphic on the prompt's object and its active children.
    void SetShow(bool isShow);
    /// Accepted and ignored.
    void SetEnable(bool /*isEnable*/) {}

    void OnCreate() override;
    static void Reflect(engine::TypeBuilder<GameStartControl>& t);
};
