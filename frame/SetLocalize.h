// SetLocalize: fills the UI text label on its object with the localised text of m_textId.
//
// On its first frame it waits, a frame at a time, until the localised-text manager has a table;
// then it sets the label once to the key's text, or to ERROR_TEXT when the key is missing or its
// text is empty. Later loads do not refresh the label. Without a manager it keeps waiting.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"
#include "engine/scene/Reflect.h"

namespace BaseSystem {

class SetLocalize : public engine::Component {
public:
    static constexpr const char* ERROR_TEXT = "* error *";

    std::string m_textId;  ///< key of the label's text (scene setting)

    static void Reflect(engine::TypeBuilder<SetLocalize>& t);

    /// True once the label has been filled.
    bool isApplied() const { return m_applied; }

    void OnCreate() override;
    void OnFirstFrame() override;

private:
    engine::FrameTask Co_Apply();

    bool m_applied = false;
};

}  // namespace BaseSystem

/// Registers SetLocalize with the type registry.
void RegisterLocalizeTypes();
