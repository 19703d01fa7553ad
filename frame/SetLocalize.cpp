/*
 * Fills a label from a frame task that polls the text manager, then looks its key up once.
 */
#include "frame/SetLocalize.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "frame/LocalizeTextManager.h"
#include "engine/scene/TypeRegistry.h"

namespace BaseSystem {

void SetLocalize::OnCreate() {
    // Only reports: the task still runs and looks for the label again, so one added meanwhile gets
    // filled.
    if (!GetComponent<engine::Text>())
        engine::Log::Error("SetLocalize on \"" + sceneObject()->path() + "\": the object has no Text label to fill");
}

void SetLocalize::OnFirstFrame() { StartTask(Co_Apply()); }

engine::FrameTask SetLocalize::Co_Apply() {
    for (;;) {
        const LocalizeTextManager* manager = LocalizeTextManager::Instance();
        if (manager && manager->IsReady()) break;
        co_await engine::NextFrame{};
    }
    // No co_await lies between the ready check and this call, so the manager that passed it is the
    // one used.
    std::optional<std::string> text = LocalizeTextManager::Instance()->Get(m_textId);
    if (auto* label = GetComponent<engine::Text>()) label->SetText(text && !text->empty() ? *text : std::string(ERROR_TEXT));
    m_applied = true;
}

void SetLocalize::Reflect(engine::TypeBuilder<SetLocalize>& t) { t.Field("m_textId", &SetLocalize::m_textId); }

}  // namespace BaseSystem

void RegisterLocalizeTypes() { engine::TypeRegistry::Instance().Register<BaseSystem::SetLocalize>("SetLocalize"); }
