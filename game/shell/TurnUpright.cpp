/*
 * Keeps one notice object alive across scene loads and decides anew on each update whether it
 * shows. OnCreate builds the notice hidden and stores the instance that Create returns. OnUpdate
 * feeds the device's state to Needed, switches the notice when the answer changes and keeps play
 * paused as long as it stays true.
 */
#include "game/shell/TurnUpright.h"

#include <algorithm>

#include "engine/core/EventLog.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Device.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiHitTest.h"
#include "frame/SystemManager.h"
#include "game/shell/PlayShell.h"
#include "game/shell/ShellUi.h"

engine::Ref<TurnUpright> TurnUpright::sm_instance;

TurnUpright* TurnUpright::Create() {
    if (!sm_instance) engine::SceneObject::Create("TurnUpright")->AddComponent<TurnUpright>();
    return sm_instance.get();
}

bool TurnUpright::Needed(engine::Vector2 screen, float pixelsPerPoint, bool handheld) {
    // Written as !(x > 0) so that zero, negative and NaN densities are all turned away before the
    // division.
    if (!handheld || !(screen.x > screen.y) || !(pixelsPerPoint > 0)) return false;
    // The limit is 44 * 1280 / 100 = 563.2 points: 2400 x 1080 pixels at 3 per point gives 360 and
    // asks for a turn, 2048 x 1536 at 2 gives 768 and does not.
    return screen.y / pixelsPerPoint < MIN_SHORT_SIDE_POINTS;
}

bool TurnUpright::shown() const { return m_notice && m_notice->activeSelf(); }

void TurnUpright::OnCreate() {
    sm_instance = this;
    engine::SceneObject* o = sceneObject();
    o->engine().MarkSurviveLoads(o);
    o->AddComponent<engine::RectTransform>();
    auto* scaler = o->AddComponent<engine::CanvasScaler>();
    scaler->m_screenMatchMode = engine::ScreenMatchMode::Expand;
    scaler->m_safeArea = true;
    o->AddComponent<engine::UiHitTest>();
    o->AddComponent<engine::Canvas>()->SetSortOrder(BaseSystem::SystemManager::SYSTEM_CANVAS_SORT_ORDER - 1);
    m_notice = ShellUi::AddFill(o, "Notice")->sceneObject();
    ShellUi::AddBackground(m_notice, "Background", ShellUi::BACKGROUND, true);
    m_label = ShellUi::AddLabel(m_notice, "Text", "", 56, {640, 300}, {0, 0});
    m_notice->SetActive(false);
}

void TurnUpright::OnUpdate() {
    const engine::Device* device = sceneObject()->engine().FindSubsystem<engine::Device>();
    if (!device) return;
    const engine::DeviceState& state = device->state();
    const bool needed = Needed(state.screenSize, state.pixelsPerPoint, state.handheld());
    if (needed != shown()) {
        if (needed) m_label->SetText(ShellUi::Tr("TURN_UPRIGHT"));  // in the language chosen by now
        m_notice->SetActive(needed);
        if (engine::EventLog::enabled()) engine::EventLog::Emit("turn_upright", {{"shown", needed}});
    }
    // Tested on every update, not just on a change, so play that starts or resumes behind the
    // notice is paused too.
    if (needed)
        if (PlayShell* play = PlayShell::instance(); play && !play->isPaused()) play->Pause();
}

void TurnUpright::OnDestroy() {
    // Another instance may hold the slot by now, and its entry must stay.
    if (sm_instance.get() == this) sm_instance.Reset();
}
