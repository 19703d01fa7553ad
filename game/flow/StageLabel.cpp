/*
 * Polls the stage loader every frame and rewrites the label when the stage number differs from the
 * one shown.
 */
#include "game/flow/StageLabel.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "frame/LocalizeTextManager.h"
#include "game/flow/StageLoader.h"
#include "engine/scene/TypeRegistry.h"

void StageLabel::OnCreate() {
    if (!GetComponent<engine::Text>())
        engine::Log::Error("StageLabel on \"" + sceneObject()->path() + "\": the object has no Text label to fill");
}

void StageLabel::OnUpdate() {
    const StageLoader* loader = StageLoader::instance();
    // The loader counts from 0 and uses -1 for no stage: 2 becomes 3, while -1 becomes 0 and
    // leaves the label alone.
    const int stage = loader && loader->stageNo() >= 0 ? loader->stageNo() + 1 : 0;
    if (stage == 0 || stage == m_shownStage) return;
    const BaseSystem::LocalizeTextManager* texts = BaseSystem::LocalizeTextManager::Instance();
    if (!texts || !texts->IsReady()) return;
    engine::Text* label = GetComponent<engine::Text>();
    if (!label) return;
    const std::optional<std::string> word = texts->Get(m_textId);
    // A missing or empty word falls back to the key itself.
    label->SetText((word && !word->empty() ? *word : m_textId) + " " + std::to_string(stage));
    // Recorded only after the label is written, so an unready table or a missing label is tried
    // again next frame.
    m_shownStage = stage;
}

void StageLabel::Reflect(engine::TypeBuilder<StageLabel>& t) { t.Field("m_textId", &StageLabel::m_textId); }
