// UIManager: the heads-up display's access point; holds the power gauge for the ball.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/scene/Reflect.h"

// Publishes the current UIManager through a static reference, set at creation, so that other code
// can reach the gauge without searching the scene.
class PowerGauge;

class UIManager : public engine::Component {
public:
    engine::Ref<PowerGauge> m_powerGauge;

    static UIManager* instance() { return sm_instance.get(); }
    // The gauge is a scene setting, so callers should be ready for null.
    PowerGauge* powerGauge() const { return m_powerGauge.get(); }

    void OnCreate() override { sm_instance = this; }
    void OnDestroy() override {
        if (sm_instance.get() == this) sm_instance.Reset();
    }
    static void Reflect(engine::TypeBuilder<UIManager>& t);

private:
    static inline engine::Ref<UIManager> sm_instance;
};
