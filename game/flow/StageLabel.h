// StageLabel: the HUD line that tells the player which stage this is ("STAGE 3"): the localised
// text of m_textId followed by the 1-based number of the stage loaded for the current attempt.
//
// It fills the Text label on its object once the text table is ready and the stage is known, and
// again only when the stage number changes; until then the label keeps what the scene gave it.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/scene/Reflect.h"

class StageLabel : public engine::Component {
public:
    std::string m_textId = "STAGE";  ///< key of the word before the number (scene setting)

    /// The 1-based stage number the label shows; 0 before it has been filled.
    int shownStage() const { return m_shownStage; }

    void OnCreate() override;
    void OnUpdate() override;

    static void Reflect(engine::TypeBuilder<StageLabel>& t);

private:
    int m_shownStage = 0;
};
